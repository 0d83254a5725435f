// The one event loop of the program. One thread; work is paced by timers that
// never re-enter (a tick that runs long delays the next one); DoEvents yields
// once, running other due timers and queued input but never a timer that is
// already running. Devices (the simulated machine, the simulated serial line)
// schedule their own events on the same clock, so a virtual clock can run a
// whole batch in milliseconds: with nothing due, the loop jumps to the next
// timer or device event.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"

namespace dp::ui {

class EventLoop;

// A periodic timer. Interval 0 or disabled means stopped. Owned by whoever
// created it (a form's Timer control, or a test); destroying it removes it.
class LoopTimer {
 public:
  using Handler = std::function<void()>;
  LoopTimer(EventLoop& loop, std::string name, Handler handler);
  ~LoopTimer();
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;

  // Milliseconds; setting it (re)starts the count from now, as a timer
  // control does.
  void SetInterval(int ms);
  int Interval() const { return intervalMs_; }
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  bool Active() const { return enabled_ && intervalMs_ > 0; }
  bool Running() const { return running_; }
  double NextDue() const { return nextDue_; }
  const std::string& Name() const { return name_; }
  uint64_t Ticks() const { return ticks_; }

 private:
  friend class EventLoop;
  // Starts a new count of intervals from now.
  void Restart();
  // After a tick: the next multiple of the interval from the start of the
  // count, or now when the tick ran past it (a new count from now).
  void ScheduleNext(double now);

  EventLoop& loop_;
  std::string name_;
  Handler handler_;
  int intervalMs_ = 0;
  bool enabled_ = true;
  bool running_ = false;
  // Due times are counted from the start of the count (start + n intervals),
  // not added up tick by tick: a sum of ten thousands of intervals drifts by
  // its rounding and would slip a tick across the end of a span.
  double countStart_ = 0;
  uint64_t intervalsCounted_ = 0;
  uint64_t restarts_ = 0;
  double nextDue_ = 0;
  uint64_t ticks_ = 0;
};

class EventLoop {
 public:
  // The program's loop (created on first use, on TheClock()).
  static EventLoop& Get();
  // Drops every timer, device event and queued input (scenario start, tests).
  void Reset();

  Clock& clock() const { return TheClock(); }
  double Now() const { return TheClock().Monotonic(); }
  bool IsVirtual() const { return TheClock().IsVirtual(); }

  // Input events (clicks, keys, focus changes) run after the due timers of
  // the next RunDue.
  void Post(std::function<void()> event);

  // Device events, in time order (equal times in scheduling order). Only
  // meaningful on the virtual clock; on the real clock devices run on their
  // own (a thread behind a pseudo-terminal).
  using DeviceId = uint64_t;
  DeviceId ScheduleDevice(double at, std::function<void()> event);
  void CancelDevice(DeviceId id);
  // Earliest pending device event, or +inf.
  double NextDeviceTime() const;

  // Fires each due timer that is not running (in due order), then the queued
  // input events. Returns true if anything ran.
  bool RunDue();
  // Yields once: RunDue plus the host toolkit's own events, and the repaint
  // of what the handlers that ran changed. With nothing due on the virtual
  // clock it first advances to the next timer or device event, so a yielding
  // wait lets time pass and cannot spin; on the real clock it sleeps briefly
  // until something is due.
  void DoEvents();
  // One turn of a wait that yields to input while a device works (the reply
  // wait of a PLC transaction): the host's events, the queued input events
  // (clicks, keys) and the repaint of what they changed run, but no timer,
  // not even through the host (a modal loop inside an input handler runs
  // them again, below); then block(until) waits on the device until `until`:
  // the limit given, cut with a host toolkit at a short slice so that its
  // input is taken promptly. block returns early when the device has what
  // the caller waits for. Without input (headless, the scenarios) such a
  // wait runs exactly as one that does not yield.
  void YieldToInputThenBlock(double limit, const std::function<void(double until)>& block);
  // True inside such a turn: RunDue runs input and device events only.
  bool InputOnly() const { return inputOnly_ > 0; }
  // For the life of the object, a modal loop (a message box with a loop of
  // its own) runs: every timer runs again, even inside a wait that yields to
  // input only, as it does under a box shown anywhere else (a wait that
  // yields to input inside the box is input only again).
  class ModalLoop {
   public:
    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

   private:
    int was_;
  };
  // Earliest due time of an active, not running timer (or +inf).
  double NextTimerDue() const;

  // Waits that do not yield: only device events run (virtual clock), until
  // done() holds or the deadline (Monotonic seconds) passes. Returns done().
  // On the real clock it returns done() at once; real devices block in their
  // own poll().
  bool RunDevicesUntil(double deadline, const std::function<bool()>& done);

  // Runs the loop for a span of time: on the virtual clock it advances event
  // by event (timers and devices) and returns when the span has passed; on
  // the real clock it sleeps between due times. Stops early on Quit() or
  // when stop() holds (checked after every step).
  void RunFor(double seconds, const std::function<bool()>& stop = {});
  // Runs until Quit() (real clock) or until stop() holds.
  void Run(const std::function<bool()>& stop = {});

  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  void ClearQuit() { quit_ = false; }

  // Called by DoEvents so the host toolkit can repaint and take input.
  void SetHostHook(std::function<void()> hook) { hostHook_ = std::move(hook); }
  // Called by a yield after it ran handlers (input events, timers): the host
  // toolkit draws what they changed at once, before the handler that yielded
  // goes on (a poll tick may hold the thread for a whole reply wait after).
  void SetRepaintHook(std::function<void()> hook) { repaintHook_ = std::move(hook); }
  // Called whenever the set of due times may have changed (the GUI re-arms
  // its single-shot timer).
  void SetScheduleHook(std::function<void()> hook) { scheduleHook_ = std::move(hook); }

  const std::vector<LoopTimer*>& Timers() const { return timers_; }

 private:
  friend class LoopTimer;
  void Add(LoopTimer* t);
  void Remove(LoopTimer* t);
  void Rescheduled();
  bool RunDeviceEventsAt(double t);  // runs device events due at or before t
  void AdvanceVirtual(double t);
  void SleepUntil(double t);
  // The host's events, then what is due, then the repaint; true when a
  // handler ran.
  bool Yield();
  // Runs the queued input events; true when there were any.
  bool RunInput();

  std::vector<LoopTimer*> timers_;
  std::vector<std::function<void()>> input_;
  // Device events in time order, equal times in the order scheduled: one is
  // scheduled for every character on the simulated line.
  struct DeviceEvent {
    double at;
    DeviceId id;
    std::function<void()> event;
  };
  DeviceEvent TakeFirstDevice();
  std::deque<DeviceEvent> devices_;
  DeviceId nextDeviceId_ = 1;
  bool quit_ = false;
  std::function<void()> hostHook_;
  std::function<void()> repaintHook_;
  int inputOnly_ = 0;     // depth of the waits that yield to input only
  uint64_t handled_ = 0;  // runs of handlers (timers, input), for the repaint
  std::function<void()> scheduleHook_;
};

}  // namespace dp::ui
