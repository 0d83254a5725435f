// What the water steps of one batch keep beyond the batch record: the stop
// of the open-ended fill as the watch made it (so that the water that still
// came after it teaches the valve's stop error), how often a top-up job gave
// up, and the reading of balance 5 when the result was shown (so that a
// vessel lifted before its zero was taken still ends the batch). Reset when
// a run begins.
#pragma once

namespace dp::run {

// A stop of the water by its watch, kept until the water that came after it
// is weighed: that water is the stop error of the valves that ran, each its
// share by its flow (the water of the stop's delay).
struct WaterStop {
  bool pending = false;  // stopped at the margin, not booked yet
  float flows[14] = {};  // flow of each water valve (11..13) busy at the stop, g/s
  float missing = 0;     // grams missing by the reading the stop acted on
  float added = 0;       // grams added by then

  // The watch stops now, with `missing` and `added` by its reading.
  void Take(float missingNow, float addedNow);
  // Booked: `addedNow` came in all; each valve that ran learns its share.
  // Nothing when no stop is pending.
  void Teach(float addedNow);
};

struct WaterRun {
  // The watch's stop of the open-ended fill at its margin.
  WaterStop stop;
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
  bool spillWeighed = false;  // the bare pan settled while the vessel was off  // grams that fell
                              // on the bare pan while the vessel was off
  // Balance 5 when the result was shown; 0: no result yet.
  float resultGross = 0;
  bool resultShown = false;
};

WaterRun& ThisRunsWater();
void ResetWaterRun();

}  // namespace dp::run
