// What the plot of a batch says: the title in an operator's words. Kept
// apart from the drawing so that it can be checked without looking at
// pixels.
#pragma once

#include <string>

#include "store/batch_history.h"

namespace dp::gui {

// How the batch ended, in words ("stage 1 done, listed for stage 2",
// "cancelled in state 20"), never the history's short name.
std::string BatchEndInWords(const store::BatchRecord& b);
// The plot's title line: the batch, station and bottle, its code, stage,
// start and how it ended.
std::string BatchPlotTitle(const store::BatchRecord& b);

}  // namespace dp::gui
