// The weight curve of a batch from the history as a picture: both balances
// over the run, the states it passed through, the open water outputs and the
// target lines and the weighed shots of the water valves, for looking at a
// batch afterwards (a drifting valve, a slow pour, where a run was
// cancelled). Drawn offscreen; no window is needed.
#pragma once

#include <string>
#include <vector>

#include "store/batch_history.h"

namespace dp::gui {

// A weighed shot of a water valve, marked on the curve where it was weighed.
struct ShotMark {
  float seconds = 0;      // since the start of the batch
  int valve = 0;          // 11, 12, 13
  float grams = 0;        // what arrived
  float openSeconds = 0;  // for how long the valve was open
  bool evidence = true;   // settled and undisturbed (hollow when not)
};

// Writes the plot as a PNG; false with error when it cannot be written.
bool PlotBatch(const store::BatchRecord& batch, const std::vector<store::BatchSample>& curve,
               const std::string& pngPath, std::string& error);
// The same with the batch's valve shots marked.
bool PlotBatch(const store::BatchRecord& batch, const std::vector<store::BatchSample>& curve,
               const std::vector<ShotMark>& shots, const std::string& pngPath, std::string& error);

}  // namespace dp::gui
