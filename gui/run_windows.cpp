// The program with real windows: the application, the renderer, message
// boxes, screenshots and the loop driver, for as long as the program runs.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "core/clock.h"
#include "gui/gui.h"
#include "gui/loop_driver.h"
#include "gui/qt_app.h"
#include "gui/qt_msgbox.h"
#include "gui/renderer.h"
#include "gui/sim_panel.h"
#include "gui/sim_panel_place.h"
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
    return ui::Desktop::Get().Ended() || ui::EventLoop::Get().QuitRequested() ||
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

  QTimer limit;
  if (run.seconds > 0) {
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&run] {
      if (run.timeUp) run.timeUp();
      QCoreApplication::exit(0);
    });
    limit.start(static_cast<int>(run.seconds * 1000));
  }

  int rc = 0;
  if (!ended()) rc = app.exec();
  placer.reset();
  panel.reset();
  ui::SetMsgBoxProvider(nullptr);
  return rc;
}

}  // namespace dp::gui
