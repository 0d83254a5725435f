// Counting and clearing the read errors of balances 5 and 6.
#include "core/clock.h"
#include "core/log.h"
#include "plc/read_errors.h"
#include "plc/tables.h"

namespace dp::plc {

void CountReadErrors(int b, bool readable, float now) {
  if (b < 1 || b > 6) return;
  int32_t& errors = BalanceReadErrors[b];
  float& soundSince = BalanceSoundSince[b];
  if (!readable) {
    // The first error of a run finds a sound time still set, or a count of 0; later ones find
    // soundSince 0 and a count above 0, so they are counted without a log line.
    if (soundSince != 0 || errors == 0)
      Log().warn("balance {}: no readable weight (read error {} since it was last sound)", b,
                 errors + 1);
    ++errors;
    soundSince = 0;
    return;
  }
  // A stamp taken at exactly 0 is stored as 0.0001; otherwise the next readable weight would start
  // the minute again.
  if (soundSince == 0) soundSince = now != 0 ? now : 0.0001f;  // 0 means not sound
  if (errors > 0 && SecondsSince(now, soundSince) >= kSoundBalanceSeconds) {
    Log().info(
        "balance {}: readable for {:.0f} s again; its {} read errors are cleared from the count", b,
        kSoundBalanceSeconds, errors);
    errors = 0;
  }
}

}  // namespace dp::plc
