// The front-end's view of the desktop: one window for every loaded form,
// created when the form loads and destroyed when it unloads, shown and hidden
// with it, and every change of the form or its controls passed on to its
// window. Windows are fitted to their screen (window_fit.h): the first form
// loaded, the program's main window, sets the station's zoom, and the layer
// is told the screen's size in twips at that zoom, so a form that centres
// itself is centred.
#pragma once

#include <memory>
#include <unordered_map>

#include "gui/form_window.h"
#include "gui/units.h"
#include "ui/form.h"

namespace dp::gui {

class Renderer final : public ui::FormObserver {
 public:
  // Starts observing the desktop and builds windows for the forms already
  // loaded (shown ones are shown). The QApplication must exist. Windows are
  // fitted to `screen` (nullptr: the primary screen); with a scale given
  // they are drawn at that scale as it is. remember: the operator's window
  // places are kept in the settings file (store/window_places.h).
  explicit Renderer(QScreen* screen = nullptr, bool remember = true);
  explicit Renderer(Scale scale);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer in use, if any.
  static Renderer* Active();
  FormWindow* WindowOf(const ui::Form& f) const;
  // The station's zoom (1 until the first form loads, and for a fixed scale).
  double StationZoom() const { return sizing_.stationZoom; }

  void FormLoaded(ui::Form& f) override;
  void FormUnloaded(ui::Form& f) override;
  void FormShown(ui::Form& f) override;
  void FormHidden(ui::Form& f) override;
  void FormChanged(ui::Form& f, ui::Prop p) override;
  void ControlChanged(ui::Control& c, ui::Prop p) override;

 private:
  void Begin();
  void TellScreen(const ui::Form& first);

  Scale scale_;
  Sizing sizing_;
  bool stationKnown_ = false;
  std::unordered_map<const ui::Form*, std::unique_ptr<FormWindow>> windows_;
};

}  // namespace dp::gui
