// The weight curve of a batch from the history as a picture: both balances
// over the run, the states it passed through, the open water outputs and the
// target lines, for looking at a batch afterwards (a drifting valve, a slow
// pour, where a run was cancelled). Drawn offscreen; no window is needed.
#pragma once

#include <string>
#include <vector>

#include "store/batch_history.h"

namespace dp::gui {

// Writes the plot as a PNG; false with error when it cannot be written.
bool PlotBatch(const store::BatchRecord& batch, const std::vector<store::BatchSample>& curve,
               const std::string& pngPath, std::string& error);

}  // namespace dp::gui
