// Aborting a dose job from its poster's side: the request is withdrawn, so
// the job takes no further decision, and the valve of a pulse still running
// is closed at once instead of running to its end.
#include <cmath>

#include "core/log.h"
#include "plc/dose_control.h"
#include "plc/post_math.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"

namespace dp::plc {

void AbortDoseJob(int s) {
  if (!IsDoseSlot(s)) return;
  const DoseJobFields job = DoseJobSlot(s);
  const bool running = job.request > 0;
  job.status = kDoseAborted;
  job.request = 0;
  if (!running) return;
  const int c = IndexOf(job.channel);
  if (!IsTimedOutput(c)) return;
  // A stop request is sent only for an output not reported running.
  ClearOutputStartTime(c);
  TimedOutputSlot(c).request = kOutputStopNow;
  Log().info("dose job of slot {} aborted; output {} commanded off", s, c);
}

}  // namespace dp::plc
