// Qt's event loop drives ours. One single-shot timer is always armed for the
// next due time of the program's loop (its next timer or device event); when
// it fires the loop runs what is due and the timer is armed again. A change
// of the schedule (a timer started, input posted) re-arms it; DoEvents inside
// a handler lets Qt take input, and paints what the handlers it ran changed
// before it returns. Nested Qt loops (a message box's
// exec) keep the timer firing, so the program's timers run under the box.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace dp::gui {

class LoopDriver final : public QObject {
 public:
  // ended() is asked after every run; when it holds, Qt's loop is told to
  // quit.
  explicit LoopDriver(std::function<bool()> ended);
  ~LoopDriver() override;
  LoopDriver(const LoopDriver&) = delete;
  LoopDriver& operator=(const LoopDriver&) = delete;

  // Runs what is due now and re-arms (also what the timer does).
  void Fire();
  // How many times the loop was run (for tests).
  int Runs() const { return runs_; }

 private:
  void ScheduleChanged();
  void Arm(int ms);
  void ArmForNextDue();

  QTimer timer_;
  std::function<bool()> ended_;
  int runs_ = 0;
};

}  // namespace dp::gui
