// SIGINT and SIGTERM for the windowed program: the handler makes the
// program-wide stop request (core/stop_request.h), so the PLC link sends
// nothing more and a poll tick on a silent line ends within one reply wait,
// and wakes Qt's loop through a pipe, so the program ends as soon as that
// tick is over (also from under a message box: every Qt loop is left).
#pragma once

#include <signal.h>

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace dp::gui {

class StopSignals final : public QObject {
 public:
  // Installs the handlers (the application must exist); stop runs on the
  // GUI thread once a signal came. The old handlers come back at the end.
  explicit StopSignals(std::function<void()> stop);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // A signal came since the handlers were installed.
  static bool Caught();

 private:
  std::function<void()> stop_;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction oldInt_ {
  }, oldTerm_{};
};

}  // namespace dp::gui
