// Lost and back of the PLC link, logged once each.
#include "core/log.h"
#include "plc/link_watch.h"
#include "plc/trace.h"

namespace dp::plc {

namespace {

// Keeps one run of failed transactions for the whole program and logs only when the lost flag
// flips, so a long outage is not logged at every poll.
struct Watch {
  int failures = 0;
  bool lost = false;
};

Watch& State() {
  static Watch w;
  return w;
}

}  // namespace

void WatchLink(bool cleanReply) {
  Watch& w = State();
  if (cleanReply) {
    if (w.lost) Log().warn("PLC link back after {} transactions without a clean reply", w.failures);
    // Clears shorter runs too: four failures and a clean reply start again from 0.
    w = Watch{};
    return;
  }
  ++w.failures;
  if (!w.lost && w.failures >= kLostAfterFailures) {
    w.lost = true;
    Log().error("PLC link lost: {} transactions in a row without a clean reply\n{}", w.failures,
                FaultDump());
  }
}

bool LinkLost() { return State().lost; }

void ResetLinkWatch() { State() = Watch{}; }

}  // namespace dp::plc
