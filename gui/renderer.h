// The front-end's view of the desktop: one window for every loaded form,
// created when the form loads and destroyed when it unloads, shown and hidden
// with it, and every change of the form or its controls passed on to its
// window.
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
  // loaded (shown ones are shown). The QApplication must exist.
  explicit Renderer(Scale scale = Scale::OfScreen());
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer in use, if any.
  static Renderer* Active();
  FormWindow* WindowOf(const ui::Form& f) const;

  void FormLoaded(ui::Form& f) override;
  void FormUnloaded(ui::Form& f) override;
  void FormShown(ui::Form& f) override;
  void FormHidden(ui::Form& f) override;
  void FormChanged(ui::Form& f, ui::Prop p) override;
  void ControlChanged(ui::Control& c, ui::Prop p) override;

 private:
  Scale scale_;
  std::unordered_map<const ui::Form*, std::unique_ptr<FormWindow>> windows_;
};

}  // namespace dp::gui
