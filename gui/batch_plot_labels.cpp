// The words of a batch's plot.
#include "gui/batch_plot_labels.h"

namespace dp::gui {

using store::BatchEnd;
using store::BatchRecord;

std::string BatchEndInWords(const BatchRecord& b) {
  const std::string inState = b.endState > 0 ? " in state " + std::to_string(b.endState) : "";
  switch (b.end) {
    case BatchEnd::Running: return "still running";
    case BatchEnd::Completed: return "completed";
    case BatchEnd::Stage1Done: return "stage 1 done, listed for stage 2";
    case BatchEnd::Cancelled: return "cancelled" + inState;
    case BatchEnd::AbortedMonitor: return "aborted from the dose job monitor";
    case BatchEnd::JobTimeLimit: return "ended by a dose job's time limit";
    case BatchEnd::JobStepLimit: return "ended by a dose job's step limit";
    case BatchEnd::JobRejected: return "ended: a dose job could not be started";
    case BatchEnd::Interrupted: return "interrupted" + inState + " (the program ended)";
    case BatchEnd::Other: break;
  }
  return "ended in a way this program does not know";
}

std::string BatchPlotTitle(const BatchRecord& b) {
  std::string started = b.startedAt;
  if (started.size() == 19 && started[10] == 'T') started[10] = ' ';  // a date, then the time of day
  const std::string code = b.code.empty() ? "no code" : "code " + b.code;
  return "Batch " + std::to_string(b.id) + "   station " + std::to_string(b.station) + ", bottle " +
         std::to_string(b.bottle) + "   " + code + "   stage " + std::to_string(b.stage) + "   started " + started +
         "   " + BatchEndInWords(b);
}

}  // namespace dp::gui
