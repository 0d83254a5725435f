// Placing the simulated machine's panel beside or over the main window.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "gui/qt_app.h"
#include "gui/sim_panel_place.h"
#include "gui/window_fit.h"

namespace dp::gui {

namespace {

// Shows the panel and leaves the keyboard where it was (a platform that
// activates every window it shows gives it back): the operator types into
// the program's windows, and no caret blinks in the panel until clicked.
void ShowKeepingActive(QWidget& panel) {
  QWidget* active = QApplication::activeWindow();
  panel.show();
  if (active && active != &panel && QApplication::activeWindow() != active)
    active->activateWindow();
}

}  // namespace

PanelSpot PanelPlace(const QRect& area, const QRect& main, QSize panel, QRect& at) {
  const int height = std::min(panel.height(), area.height());
  const int top = std::clamp(main.top(), area.top(), area.bottom() + 1 - height);
  if (area.right() - main.right() >= panel.width()) {
    at = QRect(main.right() + 1, top, panel.width(), height);
    return PanelSpot::Right;
  }
  if (main.left() - area.left() >= panel.width()) {
    at = QRect(main.left() - panel.width(), top, panel.width(), height);
    return PanelSpot::Left;
  }
  at = QRect(area.right() + 1 - std::min(panel.width(), area.width()), area.top(),
             std::min(panel.width(), area.width()), height);
  return PanelSpot::Docked;
}

PanelPlacer::PanelPlacer(QWidget& panel, QObject* parent) : QObject(parent), panel_(&panel) {
  qApp->installEventFilter(this);
}

PanelPlacer::~PanelPlacer() {
  if (qApp) qApp->removeEventFilter(this);
}

PanelSpot PanelPlacer::Place(const QWidget* main) {
  if (!panel_) return spot_;
  QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  const QRect beside =
      main && main->isVisible() ? main->frameGeometry() : QRect(area.topLeft(), QSize(0, 0));
  // The frame the window manager adds (a guess until the panel is up).
  const QMargins frame = OnOffscreenPlatform() ? QMargins() : QMargins(2, 32, 2, 2);
  panel_->adjustSize();
  const QSize outer = panel_->sizeHint().grownBy(frame);
  QRect at;
  spot_ = PanelPlace(area, beside, outer, at);
  if (spot_ == PanelSpot::Docked) {
    // Over the windows, as a tool panel of the station.
    panel_->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    panel_->setWindowTitle(panel_->windowTitle().split(QStringLiteral(" (F12")).first() +
                           QStringLiteral(" (F12 shows and hides it)"));
  }
  panel_->resize(at.size().shrunkBy(frame));
  panel_->move(at.topLeft());
  ShowKeepingActive(*panel_);
  // With the frame as it really is: all of it on the screen.
  const QRect outerNow = panel_->frameGeometry();
  if (!area.contains(outerNow)) {
    const QMargins real(panel_->geometry().left() - outerNow.left(),
                        panel_->geometry().top() - outerNow.top(),
                        outerNow.right() - panel_->geometry().right(),
                        outerNow.bottom() - panel_->geometry().bottom());
    panel_->resize(panel_->size().boundedTo(area.size().shrunkBy(real)));
    panel_->move(KeptOn(panel_->frameGeometry(), area).topLeft());
  }
  if (!OnOffscreenPlatform()) panel_->raise();
  return spot_;
}

void PanelPlacer::Toggle() {
  if (!panel_) return;
  if (panel_->isVisible()) {
    panel_->hide();
  } else {
    panel_->show();
    if (!OnOffscreenPlatform()) panel_->raise();
  }
}

bool PanelPlacer::eventFilter(QObject* watched, QEvent* e) {
  // F12 in any window of the program: taken where the window system hands
  // it to the window (once a press), before any control sees it.
  if (e->type() == QEvent::KeyPress && watched->isWindowType()) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_F12) {
      if (!k->isAutoRepeat()) Toggle();
      return true;
    }
  }
  return QObject::eventFilter(watched, e);
}

}  // namespace dp::gui
