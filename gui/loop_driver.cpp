// The single-shot timer that runs the program's loop under Qt.
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <cmath>
#include <limits>

#include "gui/loop_driver.h"
#include "ui/event_loop.h"

namespace dp::gui {

namespace {
// Longest sleep between two looks at the loop: a safety net only; every
// change of the schedule re-arms the timer at once.
constexpr int kMaxSleepMs = 1000;
}  // namespace

LoopDriver::LoopDriver(std::function<bool()> ended) : ended_(std::move(ended)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
  ui::EventLoop& loop = ui::EventLoop::Get();
  loop.SetScheduleHook([this] { ScheduleChanged(); });
  loop.SetHostHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  // The widgets' pending paints, now: what a click's handler changed is on
  // the screen before the handler that yielded to it (a poll tick) goes on.
  loop.SetRepaintHook([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); });
  Arm(0);
}

LoopDriver::~LoopDriver() {
  ui::EventLoop& loop = ui::EventLoop::Get();
  loop.SetScheduleHook({});
  loop.SetHostHook({});
  loop.SetRepaintHook({});
}

void LoopDriver::ScheduleChanged() {
  if (QThread::currentThread() != thread()) {
    // Not ours to touch from another thread: ask the GUI thread.
    QMetaObject::invokeMethod(
        this, [this] { Arm(0); }, Qt::QueuedConnection);
    return;
  }
  // Also inside a run: a handler that yields (DoEvents, a message box) lets
  // Qt fire the timer again, and the run re-arms when it is done anyway.
  Arm(0);
}

void LoopDriver::Arm(int ms) { timer_.start(ms); }

void LoopDriver::ArmForNextDue() {
  ui::EventLoop& loop = ui::EventLoop::Get();
  const double next = std::min(loop.NextTimerDue(), loop.NextDeviceTime());
  if (!std::isfinite(next)) {
    Arm(kMaxSleepMs);
    return;
  }
  // Rounded up: a timer that fires early only finds nothing due.
  const double ms = std::ceil((next - loop.Now()) * 1000.0);
  Arm(ms <= 0 ? 0 : ms >= kMaxSleepMs ? kMaxSleepMs : static_cast<int>(ms));
}

void LoopDriver::Fire() {
  ++runs_;
  const bool ran = ui::EventLoop::Get().RunDue();
  if (ended_ && ended_()) {
    timer_.stop();
    QCoreApplication::exit(0);
    return;
  }
  // Something ran: it may have posted input for the next run, which the
  // schedule does not show; look again at once.
  if (ran)
    Arm(0);
  else
    ArmForNextDue();
}

}  // namespace dp::gui
