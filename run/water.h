// What the water states share: the batch record's elements, the split of the
// water between cold and hot, valve times from calibrated rates, and the
// 3 kg display while water runs.
#pragma once

#include <string>

#include "run/states.h"

namespace dp::app {
class QXADWb;
}

namespace dp::run {

// Cold and hot shares of the water (Text1(3), Text1(4)), read afresh.
struct WaterShares {
  float cold = 0, hot = 0;
  float Sum() const { return cold + hot; }
  // Grams of water going through each valve; 0 when the shares add up to
  // nothing.
  float ColdGrams(float water) const;
  float HotGrams(float water) const;
};
WaterShares ReadShares(const app::QXADWb& w);

// Seconds valve `valve` must open for grams at rate g/s. False when grams
// are to be poured and the valve has no calibrated rate; no grams (or less)
// is 0 s.
bool ValveSeconds(float grams, float rate, float& seconds);

// The request of an open-ended valve for grams at its calibrated rate:
// 1.3 x the valve time + 5 s, at most 250 s; 250 s when the valve has no
// calibrated rate.
float OpenEndedSeconds(float grams, float rate);

// The valve learning of the station is on (`[dosing] learn`): the water
// steps aim short of what cannot be taken back and time the valves as
// learned; off, every step is as the station always made it.
bool Learning();

// Flow of a water valve as the run uses it now: the learned one where the
// station has learned the valve (learning on), else its calibrated rate
// (0 without a calibration).
float ValveFlow(int valve);

// Seconds valve must open for grams: as learned where the valve has been
// learned (learning on), else by the calibrated rate (ValveSeconds).
bool ShareSeconds(int valve, float grams, float calibratedRate, float& seconds);

// Flow of the fine valve 13 as the run uses it (learned or calibrated).
float FineFlow();

// Grams of water worth a bulk job before the fine valve finishes: what the
// fine valve would need more than a few seconds for.
float BulkWorthGrams();
// What the bulk job leaves for the fine valve (grams): its target stops
// this much short of the water missing, and it is done within this much.
float FineShareGrams();

// Seconds of a valve's flow by which the latest reading of balance 5 can lag
// the water (the poll cycle moves it on a cycle's water at a time): a stop
// on that reading keeps that much clear of the target.
inline constexpr float kReadingStepSeconds = 0.2f;

// Grams before the water target at which the watch stops the open-ended
// fill: the stop margin of the settings (with its extra margin for equal
// shares), or less where the running valves' stop error has been learned.
float StopMargin(const app::QXADWb& w);
// The margin the learned stop errors give for the water valves marked in
// `valves` (index 11..13) running together; -1 while they do not give one
// (the learning off, a valve neither learned nor lent a stop time).
float LearnedStopMargin(const bool (&valves)[14]);

// The timed water's valves were stopped before their time by something
// else than its watch (the vessel lifted): no share is a shot of its valve.
void TimedWaterInterrupted();

// Status the run leaves in a top-up job it ended because the vessel was
// lifted: what the job delivered is weighed once the vessel is back, and
// the top-up goes on from there.
inline constexpr float kDoseEndedForLift = -1112;
// Ends slot 5's job with that status and stops its output at once (nothing
// when no job runs).
void EndDoseJobForLift();

// The run cannot fill water by time: valve `valve` has no calibration. The
// alarm of a missing entry, a message naming the valve, and the run ends.
// Always true (the tick ends).
bool EndForMissingCalibration(app::QXADWb& w, int valve);

// Label2(3) while water runs (text 0 on 11) and after (text 15 on 0).
void ShowWaterRunning(app::QXADWb& w);
void ShowWaterDone(app::QXADWb& w);

}  // namespace dp::run
