// The program-wide stop request: a lock-free flag a signal handler may set,
// and the time limit of the run.
#include <atomic>
#include <limits>

#include "core/clock.h"
#include "core/stop_request.h"

namespace dp {

namespace {

std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "the stop flag must be safe to set from a signal handler");
std::atomic<double> gStopTime{std::numeric_limits<double>::infinity()};

}  // namespace

void RequestStop() { gRequested.store(true, std::memory_order_relaxed); }

void SetStopTime(double monotonic) { gStopTime.store(monotonic); }

bool StopRequested() {
  if (gRequested.load(std::memory_order_relaxed)) return true;
  const double at = gStopTime.load();
  return at != std::numeric_limits<double>::infinity() && TheClock().Monotonic() >= at;
}

void ClearStopRequest() {
  gRequested.store(false);
  gStopTime.store(std::numeric_limits<double>::infinity());
}

}  // namespace dp
