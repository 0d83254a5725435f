// What the plot of a batch says and which target lines it draws: the title
// in an operator's words, and for each panel the targets of the quantity its
// curve shows. Kept apart from the drawing so that both can be checked
// without looking at pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/batch_history.h"

namespace dp::gui {

// How the batch ended, in words ("stage 1 done, listed for stage 2",
// "cancelled in state 20"), never the history's short name.
std::string BatchEndInWords(const store::BatchRecord& b);
// The plot's title line: the batch, station and bottle, its code, stage,
// start and how it ended.
std::string BatchPlotTitle(const store::BatchRecord& b);

// A horizontal line at a target of a panel's quantity.
struct TargetLine {
  double grams = 0;
  uint32_t rgb = 0;  // 0xRRGGBB
  std::string label;
};

// Balance 5's panel. Stage 1 shows what is in the vessel: the stock to pour
// on the 3 kg balance (or what it receives from the dye box) and the grams
// to make (reached with stage 2 when stage 1 adds only part of the water,
// and then also the level stage 1's share of the water brings it to).
// Stage 2 shows the vessel and what it holds, against which the history
// keeps no target: no line.
std::vector<TargetLine> VesselTargets(const store::BatchRecord& b);
// Balance 6's panel (grams taken from the dye box): the grams to take, when
// the stock came from the dye box; nothing in stage 2.
std::vector<TargetLine> DyeBoxTargets(const store::BatchRecord& b);

}  // namespace dp::gui
