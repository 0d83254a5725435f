// The self-pipe between the signal handler and Qt's loop.
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "core/log.h"
#include "core/stop_request.h"
#include "gui/stop_signals.h"

namespace dp::gui {

namespace {

int gPipe[2] = {-1, -1};
volatile sig_atomic_t gCaught = 0;

void OnSignal(int) {
  const int saved = errno;
  gCaught = 1;
  RequestStop();
  const char one = 1;
  if (gPipe[1] >= 0 && ::write(gPipe[1], &one, 1) < 0) { /* full: a wake-up is pending anyway */
  }
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop) : stop_(std::move(stop)) {
  gCaught = 0;
  if (gPipe[0] < 0 && ::pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    // The stop request alone still ends the program, at the loop's next look.
    Log().warn("no pipe for the stop signals: {}", std::strerror(errno));
    gPipe[0] = gPipe[1] = -1;
  }
  if (gPipe[0] >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
      char buf[16];
      while (::read(gPipe[0], buf, sizeof buf) > 0) {
      }
      if (stop_) stop_();
    });
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, &oldInt_);
  sigaction(SIGTERM, &sa, &oldTerm_);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
  notifier_.reset();
}

bool StopSignals::Caught() { return gCaught != 0; }

}  // namespace dp::gui
