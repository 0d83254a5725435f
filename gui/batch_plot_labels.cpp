// The words and the target lines of a batch's plot.
#include <cmath>
#include <cstdio>

#include "gui/batch_plot_labels.h"

namespace dp::gui {

namespace {

using store::BatchEnd;
using store::BatchRecord;

constexpr uint32_t kMakeColour = 0x209040;      // green: the solution to make
constexpr uint32_t kStockColour = 0xd07000;     // orange: the stock to pour or take
constexpr uint32_t kStageOneColour = 0x2080a0;  // teal: what stage 1 of a two-stage batch reaches

std::string Grams(double g) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", g);
  return b;
}

bool Given(float grams) { return std::isfinite(grams) && grams > 0; }

// Stage 1 adds all the water in one stage only when the water shares make
// up more than 90 %; with less it adds a share by valve time, and stage 2
// the rest.
bool TwoStage(const BatchRecord& b) {
  const float shares = b.coldPercent + b.hotPercent;
  return std::isfinite(shares) && !(shares > 90);
}

}  // namespace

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
    case BatchEnd::CancelledBeforeVessel: return "cancelled before the vessel";
    case BatchEnd::Interrupted: return "interrupted" + inState + " (the program ended)";
    case BatchEnd::Other: break;
  }
  return "ended in a way this program does not know";
}

std::string BatchPlotTitle(const BatchRecord& b) {
  std::string started = b.startedAt;
  if (started.size() == 19 && started[10] == 'T')
    started[10] = ' ';  // a date, then the time of day
  const std::string code = b.code.empty() ? "no code" : "code " + b.code;
  return "Batch " + std::to_string(b.id) + "   station " + std::to_string(b.station) + ", bottle " +
         std::to_string(b.bottle) + "   " + code + "   stage " + std::to_string(b.stage) +
         "   started " + started + "   " + BatchEndInWords(b);
}

std::vector<TargetLine> VesselTargets(const BatchRecord& b) {
  std::vector<TargetLine> lines;
  if (b.stage == 2) return lines;
  if (Given(b.capacity))
    lines.push_back(
        {b.capacity, kMakeColour,
         "to make " + Grams(b.capacity) + " g" + (TwoStage(b) ? " (with stage 2)" : "")});
  // Stage 1 of a two-stage batch adds its share of the water by valve time,
  // reckoned on the batch the stock actually poured supports.
  const float stockTarget = Given(b.target300) ? b.target300 : b.target3k;
  if (TwoStage(b) && Given(b.stockPoured) && Given(stockTarget) && Given(b.capacity)) {
    const float bottom = std::isfinite(b.bottomWater) ? b.bottomWater : 0;
    const float total = b.capacity * b.stockPoured / stockTarget;
    const float water = (total - b.stockPoured - bottom) * (b.coldPercent + b.hotPercent) / 100;
    const float reached = b.stockPoured + bottom + water;
    if (water > 0)
      lines.push_back({reached, kStageOneColour, "stage 1 to " + Grams(reached) + " g"});
  }
  // With the dye box the vessel receives what is taken from it; the 3 kg
  // figure of such a recipe is the water still to add, no level of this
  // curve.
  if (Given(b.target300))
    lines.push_back(
        {b.target300, kStockColour, "stock from the dye box " + Grams(b.target300) + " g"});
  else if (Given(b.target3k))
    lines.push_back({b.target3k, kStockColour, "stock to pour " + Grams(b.target3k) + " g"});
  return lines;
}

std::vector<TargetLine> DyeBoxTargets(const BatchRecord& b) {
  if (b.stage == 2 || !Given(b.target300)) return {};
  return {{b.target300, kStockColour, "to take " + Grams(b.target300) + " g"}};
}

}  // namespace dp::gui
