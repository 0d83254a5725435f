// Aborting a dose job from its poster's side: the request is withdrawn, so
// the job takes no further decision, and the valve of a pulse still running
// is closed at once instead of running to its end.
#include <cmath>

#include "core/log.h"
#include "plc/dose_control.h"
#include "plc/post_math.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"

namespace dp::plc {

void AbortDoseJob(int s) {
  if (s < 1 || s > 5) return;
  float* J = &DoseJobTable[(s - 1) * 20];
  const bool running = J[1] > 0;
  J[10] = kDoseAborted;
  J[1] = 0;
  if (!running) return;
  const int c = IndexOf(J[7]);
  if (c < 1 || c > 13) return;
  // A stop request is sent only for an output not reported running.
  ClearOutputStartTime(c);
  TimedOutputTable[c] = -1;
  Log().info("dose job of slot {} aborted; output {} commanded off", s, c);
}

}  // namespace dp::plc
