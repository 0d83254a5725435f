// The batch record of the row the run works on, as the tick read it
// (BatchTable(0) at the start of the tick).
#pragma once

#include "app/batch_slots.h"
#include "run/states.h"

namespace dp::run {

inline app::BatchFields Batch(app::QXADWb& w, const Tick& t) { return app::BatchSlot(w, t.row); }
inline app::BatchView Batch(const app::QXADWb& w, const Tick& t) {
  return app::BatchSlot(w, t.row);
}

}  // namespace dp::run
