// The program with real windows: the application, the renderer, message
// boxes, screenshots and the loop driver, for as long as the program runs.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <memory>

#include "core/clock.h"
#include "core/stop_request.h"
#include "gui/gui.h"
#include "gui/loop_driver.h"
#include "gui/qt_app.h"
#include "gui/qt_msgbox.h"
#include "gui/renderer.h"
#include "gui/sim_panel.h"
#include "gui/sim_panel_place.h"
#include "gui/stop_signals.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/msgbox.h"

namespace dp::gui {

namespace {

bool AnyFormLoaded() {
  for (ui::Form* f : ui::Desktop::Get().Forms())
    if (f->IsLoaded()) return true;
  return false;
}

// The program's main window: the largest one shown.
const QWidget* LargestWindow(const Renderer& renderer) {
  const QWidget* best = nullptr;
  for (ui::Form* f : ui::Desktop::Get().Forms()) {
    const QWidget* w = f->IsVisible() ? renderer.WindowOf(*f) : nullptr;
    if (w && (!best || w->width() * w->height() > best->width() * best->height())) best = w;
  }
  return best;
}

}  // namespace

int RunWindows(const WindowsRun& run) {
  QApplication& app = EnsureApplication(/*offscreen=*/false);
  InstallClock(nullptr);  // the real clock
  ui::EventLoop::Get().ClearQuit();
  // An interrupt, a termination or the end of the time given is a stop
  // request: the PLC link sends nothing more, so a poll tick on a line that
  // never answers ends within one reply wait, and Qt's loops are left then.
  ClearStopRequest();
  StopSignals stopSignals([] { QCoreApplication::exit(0); });
  // The time given counts from here: the start-up is part of the session.
  const double began = TheClock().Monotonic();
  if (run.seconds > 0) SetStopTime(began + run.seconds);
  // Windows fitted to the primary screen; the renderer tells the layer its
  // size when the main window loads.
  Renderer renderer;
  QtMsgBoxProvider boxes;
  ui::SetMsgBoxProvider(&boxes);
  InstallScreenshots();
  InstallPrinting();

  bool started = false;
  auto ended = [&started] {
    // As on the platform, the program also ends when its last form is gone.
    return StopRequested() || ui::Desktop::Get().Ended() || ui::EventLoop::Get().QuitRequested() ||
           (started && !AnyFormLoaded());
  };
  LoopDriver driver(ended);

  if (run.start) run.start();
  started = true;
  // The machine's panel beside the main window, or docked over it (F12).
  std::unique_ptr<SimPanel> panel;
  std::unique_ptr<PanelPlacer> placer;
  if (run.machine) {
    panel = std::make_unique<SimPanel>(*run.machine);
    placer = std::make_unique<PanelPlacer>(*panel);
    placer->Place(LargestWindow(renderer));
  }

  // The end of the time given, when Qt's loop is idle then; a poll tick
  // that runs over it ends early (the stop time) and the loop sees it.
  QTimer limit;
  bool limitReached = false;
  if (run.seconds > 0) {
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, [&limitReached] {
      limitReached = true;
      QCoreApplication::exit(0);
    });
    const double left = began + run.seconds - TheClock().Monotonic();
    limit.start(left > 0 ? static_cast<int>(std::ceil(left * 1000)) : 0);
  }

  int rc = 0;
  if (!ended()) rc = app.exec();
  // Time up (not interrupted, not ended by the program): the windows are
  // still up for the pictures and the summary.
  const bool timeUp = run.seconds > 0 && !StopSignals::Caught() && !ui::Desktop::Get().Ended() &&
                      (limitReached || TheClock().Monotonic() >= began + run.seconds);
  if (timeUp && run.timeUp) run.timeUp();
  placer.reset();
  panel.reset();
  ui::SetMsgBoxProvider(nullptr);
  return rc;
}

}  // namespace dp::gui
