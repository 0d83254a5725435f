// The single-threaded event loop: timers, device events and queued input.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <thread>

#include "core/clock.h"
#include "ui/event_loop.h"

namespace dp::ui {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// How far an idle yield moves the virtual clock (about one real sleep).
constexpr double kIdleStep = 0.002;
// The longest a real-time yield sleeps when nothing is due: short enough that
// a single yield inside a handler costs next to nothing, long enough that a
// wait made of yields does not burn a core.
constexpr double kRealYieldSleep = 0.0005;
// The longest a device wait that yields to input blocks on the device
// before it looks at the host's input again (real clock, with windows): a
// click waits at most this long before its handler runs.
constexpr double kHostSlice = 0.008;
}  // namespace

LoopTimer::LoopTimer(EventLoop& loop, std::string name, Handler handler)
    : loop_(loop), name_(std::move(name)), handler_(std::move(handler)) {
  loop_.Add(this);
}

LoopTimer::~LoopTimer() { loop_.Remove(this); }

void LoopTimer::SetInterval(int ms) {
  intervalMs_ = ms < 0 ? 0 : ms;
  Restart();
  loop_.Rescheduled();
}

void LoopTimer::SetEnabled(bool on) {
  if (on && !enabled_) Restart();
  enabled_ = on;
  loop_.Rescheduled();
}

void LoopTimer::Restart() {
  countStart_ = loop_.Now();
  intervalsCounted_ = 1;
  nextDue_ = countStart_ + intervalMs_ / 1000.0;
  ++restarts_;
}

void LoopTimer::ScheduleNext(double now) {
  ++intervalsCounted_;
  const double due = countStart_ + static_cast<double>(intervalsCounted_) * (intervalMs_ / 1000.0);
  if (due >= now) {
    nextDue_ = due;
    return;
  }
  countStart_ = now;
  intervalsCounted_ = 0;
  nextDue_ = now;
}

EventLoop& EventLoop::Get() {
  // Never destroyed: forms and timers that outlive main() still find it.
  static EventLoop* loop = new EventLoop;
  return *loop;
}

void EventLoop::Reset() {
  input_.clear();
  devices_.clear();
  quit_ = false;
}

void EventLoop::Add(LoopTimer* t) { timers_.push_back(t); }

void EventLoop::Remove(LoopTimer* t) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

void EventLoop::Rescheduled() {
  if (scheduleHook_) scheduleHook_();
}

void EventLoop::Post(std::function<void()> event) {
  input_.push_back(std::move(event));
  Rescheduled();
}

EventLoop::DeviceId EventLoop::ScheduleDevice(double at, std::function<void()> event) {
  DeviceId id = nextDeviceId_++;
  // Almost always the latest yet (the characters of a frame follow one
  // another): the place is looked for from the back.
  auto it = devices_.end();
  while (it != devices_.begin() && std::prev(it)->at > at) --it;
  devices_.insert(it, DeviceEvent{at, id, std::move(event)});
  Rescheduled();
  return id;
}

void EventLoop::CancelDevice(DeviceId id) {
  for (auto it = devices_.begin(); it != devices_.end(); ++it) {
    if (it->id == id) {
      devices_.erase(it);
      return;
    }
  }
}

EventLoop::DeviceEvent EventLoop::TakeFirstDevice() {
  DeviceEvent e = std::move(devices_.front());
  devices_.pop_front();
  return e;
}

double EventLoop::NextDeviceTime() const { return devices_.empty() ? kInf : devices_.front().at; }

double EventLoop::NextTimerDue() const {
  double due = kInf;
  for (const LoopTimer* t : timers_)
    if (t->Active() && !t->running_) due = std::min(due, t->nextDue_);
  return due;
}

bool EventLoop::RunDeviceEventsAt(double t) {
  bool ran = false;
  while (!devices_.empty() && devices_.front().at <= t) {
    DeviceEvent e = TakeFirstDevice();
    AdvanceVirtual(e.at);
    e.event();
    ran = true;
  }
  return ran;
}

void EventLoop::AdvanceVirtual(double t) {
  // Only the virtual clock says it is virtual; asked at every device event,
  // so without a cast that searches the class tree.
  Clock& c = TheClock();
  if (c.IsVirtual()) static_cast<VirtualClock&>(c).AdvanceTo(t);
}

bool EventLoop::RunDue() {
  bool ran = false;
  if (IsVirtual()) ran |= RunDeviceEventsAt(Now());
  // Fire due timers in due order; each fires at most once per call.
  std::vector<LoopTimer*> due;
  double now = Now();
  if (!InputOnly())
    for (LoopTimer* t : timers_)
      if (t->Active() && !t->running_ && t->nextDue_ <= now + 1e-9) due.push_back(t);
  // Equal due times keep their creation order, so runs are reproducible.
  std::stable_sort(due.begin(), due.end(), [](const LoopTimer* a, const LoopTimer* b) {
    return a->nextDue_ < b->nextDue_;
  });
  for (LoopTimer* t : due) {
    // A handler that ran before may have stopped or removed this one.
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (!t->Active() || t->running_) continue;
    t->running_ = true;
    t->ticks_++;
    ++handled_;
    LoopTimer::Handler h = t->handler_;  // the handler may reset the timer
    const uint64_t restartsBefore = t->restarts_;
    h();
    if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) {
      t->running_ = false;
      // The next tick keeps the timer's pace; a tick that ran past it makes
      // the timer due again at once, and missed ticks never stack up.
      // A handler that set the interval again has started a new count.
      if (t->restarts_ == restartsBefore) t->ScheduleNext(Now());
    }
    ran = true;
  }
  ran |= RunInput();
  if (ran) Rescheduled();
  return ran;
}

bool EventLoop::RunInput() {
  if (input_.empty()) return false;
  auto events = std::move(input_);
  input_.clear();
  ++handled_;
  for (auto& e : events) e();
  return true;
}

bool EventLoop::Yield() {
  // Handlers may also run inside the host's events (its own run of the
  // loop): what they changed is painted all the same.
  const uint64_t before = handled_;
  if (hostHook_) hostHook_();
  const bool ran = RunDue();
  if (handled_ != before && repaintHook_) repaintHook_();
  return ran;
}

void EventLoop::DoEvents() {
  if (Yield()) return;
  double next = std::min(NextTimerDue(), NextDeviceTime());
  if (IsVirtual()) {
    // A yield lets a little time pass, as a real one would: up to the next
    // timer or device event, but never further than one short step, so a
    // wait made of yields ends close to its deadline and cannot spin.
    next = std::min(next, Now() + kIdleStep);
    AdvanceVirtual(next);
  } else {
    // Sleep until something is due, but not long, so the host stays live.
    double until = std::min(next, Now() + kRealYieldSleep);
    SleepUntil(until);
  }
  if (RunDue() && repaintHook_) repaintHook_();
}

void EventLoop::YieldToInputThenBlock(double limit,
                                      const std::function<void(double until)>& block) {
  {
    ++inputOnly_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{inputOnly_};
    const uint64_t before = handled_;
    if (hostHook_) hostHook_();
    if (RunInput()) Rescheduled();
    if (handled_ != before && repaintHook_) repaintHook_();
  }
  double until = limit;
  if (!IsVirtual() && hostHook_) until = std::min(until, Now() + kHostSlice);
  block(until);
}

EventLoop::ModalLoop::ModalLoop() : was_(Get().inputOnly_) { Get().inputOnly_ = 0; }

EventLoop::ModalLoop::~ModalLoop() { Get().inputOnly_ = was_; }

bool EventLoop::RunDevicesUntil(double deadline, const std::function<bool()>& done) {
  if (!IsVirtual()) return done();
  while (!done()) {
    if (devices_.empty() || NextDeviceTime() > deadline) {
      if (std::isfinite(deadline)) AdvanceVirtual(deadline);
      return done();
    }
    DeviceEvent e = TakeFirstDevice();
    AdvanceVirtual(e.at);
    e.event();
  }
  return true;
}

void EventLoop::SleepUntil(double t) {
  double dt = t - Now();
  if (dt > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(dt, 0.05)));
}

void EventLoop::RunFor(double seconds, const std::function<bool()>& stop) {
  const double end = Now() + seconds;
  while (!quit_) {
    RunDue();
    if (stop && stop()) return;
    if (Now() >= end) return;
    if (!input_.empty()) continue;  // input posted by input: run it before time moves
    double next = std::min({NextTimerDue(), NextDeviceTime(), end});
    if (IsVirtual()) {
      AdvanceVirtual(next);
    } else {
      if (hostHook_) hostHook_();
      SleepUntil(next);
    }
  }
}

void EventLoop::Run(const std::function<bool()>& stop) {
  while (!quit_) {
    RunFor(IsVirtual() ? 3600.0 : 1.0, stop);
    if (stop && stop()) return;
    if (IsVirtual() && NextTimerDue() == kInf && NextDeviceTime() == kInf) return;
  }
}

}  // namespace dp::ui
