// The run timer's tick: the states of one batch.
#include "app/qxadwb.h"
#include "run/run.h"

namespace dp::run {

void Timer2_Timer(app::QXADWb&) {
  // The states of a batch come here; until then a started run holds its state.
}

}  // namespace dp::run
