// What the water steps of one batch keep beyond the batch record: the stop
// of the open-ended fill as the watch made it (so that the water that still
// came after it teaches the valve's stop error), how often a top-up job gave
// up, and the reading of balance 5 when the result was shown (so that a
// vessel lifted before its zero was taken still ends the batch). Reset when
// a run begins.
#pragma once

namespace dp::run {

struct WaterRun {
  // The watch's stop of the open-ended fill at its margin.
  bool stopPending = false;  // stopped at the margin, not booked yet
  float stopFlows[14] = {};  // flow of each water valve (11..13) running at the stop, g/s
  float missingAtStop = 0;   // grams missing by the reading the stop acted on
  float addedAtStop = 0;     // grams added by then
  // Top-up jobs that ended without reaching their target.
  int bulkGiveUps = 0;
  int fineGiveUps = 0;
  // The vessel watch while water runs: balance 5 when the water began and
  // the most it showed since; held while the vessel is off.
  bool vesselWatching = false;
  float vesselStartGross = 0;
  float vesselMostGross = 0;
  bool held = false;
  float heldAlarmAt = 0;
  bool vesselReturning = false;  // back on the balance, its reading awaited
  float spill = 0;
  bool spillWeighed = false;  // the bare pan settled while the vessel was off  // grams that fell on the bare pan while the vessel was off
  // Balance 5 when the result was shown; 0: no result yet.
  float resultGross = 0;
  bool resultShown = false;
};

WaterRun& ThisRunsWater();
void ResetWaterRun();

}  // namespace dp::run
