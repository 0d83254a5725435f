// Where the simulated machine's panel stands: beside the program's main
// window when the screen has room for it there, otherwise docked at the
// screen's edge above the windows, as a panel that F12 shows and hides. It
// is shown either way: a panel opened under the main window could not be
// reached.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace dp::gui {

enum class PanelSpot { Right, Left, Docked };

// Where a panel of `panel` (frame included) goes beside `main` on `area`:
// right of it, else left of it, else docked at the right edge of the area
// (at most the area's height). Returns the spot and sets `at`.
PanelSpot PanelPlace(const QRect& area, const QRect& main, QSize panel, QRect& at);

// Places the panel and keeps F12 for showing and hiding it.
class PanelPlacer final : public QObject {
 public:
  PanelPlacer(QWidget& panel, QObject* parent = nullptr);
  ~PanelPlacer() override;
  // Places the panel by the window `main` (the program's main window) and
  // shows it.
  PanelSpot Place(const QWidget* main);
  PanelSpot Spot() const { return spot_; }
  // F12: shown when hidden, hidden when shown.
  void Toggle();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<QWidget> panel_;
  PanelSpot spot_ = PanelSpot::Right;
};

}  // namespace dp::gui
