// What a valve's weighed shots say about it, as a pure function over a table
// of shots: the flow and opening offset of the line
//
//   grams = flow × (seconds − offset)
//
// fitted robustly (a Theil–Sen start, the shots that stray from it dropped,
// weighted least squares on the rest), recent shots weighing more, the
// shot-to-shot scatter as the spread of the relative residuals, and the
// verdict whether the fit can be trusted in place of the calibration. The
// offset is the dead time before the water arrives less the drip after the
// close (drip ÷ flow): the open time and the grams of a shot cannot tell the
// two apart, so a positive offset is shown as dead time and a negative one
// as drip. The stops of the open-ended fill give the water that still
// arrives after the watch stopped the valve (median and spread).
#pragma once

#include <cstddef>
#include <span>

namespace dp::plc {

// Where a weighed shot came from.
enum class ShotKind { Pulse, Share, OpenEnded, Metering };

// One shot of a valve as the estimator takes it.
struct ShotRecord {
  double at = 0;      // s on the station's calendar (local time since 1970-01-01)
  float seconds = 0;  // open time
  float grams = 0;    // what arrived
  bool settled = false;
  bool disturbed = false;
  ShotKind kind = ShotKind::Pulse;
};

// One stop of the open-ended fill.
struct StopRecord {
  double at = 0;
  float missingAtStop = 0;
  float arrivedAfter = 0;
};

// The rules of the estimate; the defaults are the station's.
struct EstimateRules {
  int minShots = 5;              // evidence shots a trusted fit needs (after outliers)
  double recentDays = 7;         // older shots are not evidence
  int maxShots = 60;             // the newest evidence shots that enter the fit
  double ageHalfLifeHours = 12;  // a shot's weight halves with this age...
  double countHalfLife = 8;      // ...and with this many newer shots
  float minSeconds = 0.3f;       // a shorter shot says nothing of the valve
  float minGrams = 1.0f;         // nor does one that gave less (balance noise)
  float maxScatter = 0.15f;      // a wider relative scatter is not trusted
  float maxDrift = 0.40f;        // nor a flow further off the calibration
  float outlierSigmas = 3.0f;    // residuals beyond this many sigmas are dropped...
  float outlierFloor = 0.02f;    // ...but never within ±2 % of the line
  float minSpanRatio = 1.5f;     // longest ÷ shortest shot for the offset to be fitted
  float maxOffset = 3.0f;        // s: a fitted offset beyond this is taken as none
  int theilSenShots = 24;        // the newest shots of the robust start
  int minStops = 5;              // stops a learned stop error needs
  int maxStops = 20;             // the newest stops that count
};

// Why a valve is used by its calibration.
enum class NotLearned {
  None,            // learned: the fit is trusted
  NoShots,         // no recent evidence at all
  TooFew,          // fewer recent evidence shots than the rules ask
  TooShort,        // enough shots, but too many of them too short to say anything
  TooScattered,    // the shots scatter too widely
  OffCalibration,  // the learned flow is too far off the calibration to be believed
  NoCalibration,   // there is no calibration to check the learned flow against
};
// "learned", "no shots", "too few recent shots", ... for the service texts.
const char* NotLearnedText(NotLearned why);

struct ValveEstimate {
  NotLearned why = NotLearned::NoShots;
  bool trusted() const { return why == NotLearned::None; }
  bool fitted = false;        // flow and scatter below come from shots (trusted or not)
  float flow = 0;             // g/s
  float offset = 0;           // s (dead time less drip ÷ flow)
  bool offsetFitted = false;  // the shots' lengths differ enough to fit it (else 0)
  float dead = 0;             // s: the offset when positive
  float drip = 0;             // g: −offset × flow when the offset is negative
  float scatter = 0;          // relative, 1 sigma (MAD × 1.4826)
  int shots = 0;              // evidence shots in the fit (outliers dropped)
  int outliers = 0;           // evidence shots dropped as outliers
  int shortShots = 0;         // recent shots too short to count
  int stored = 0;             // all shots given
  float driftPercent = 0;     // flow against the calibration, % (0 without either)
  // The stops of the open-ended fill.
  bool stopLearned = false;
  float stopError = 0;    // g, median
  float stopScatter = 0;  // g, 1 sigma (MAD × 1.4826)
  int stops = 0;          // recent stops counted
};

// A learned flow this far off the calibration (%) asks for a recalibration.
inline constexpr float kDriftWarnPercent = 10;
// The estimate has enough evidence shots of a sane scatter and its flow is
// more than kDriftWarnPercent off the calibration (also when it is too far
// off to be used).
bool DriftedFromCalibration(const ValveEstimate& e, const EstimateRules& rules = {});

// The estimate of one valve from its shots (oldest first) at time `now` (the
// same scale as ShotRecord::at), checked against its calibrated flow (g/s,
// 0 when it has none).
ValveEstimate EstimateValve(std::span<const ShotRecord> shots, double now, float calibratedFlow,
                            const EstimateRules& rules = {});
// Adds the stop error of the open-ended fill from its stops (oldest first).
void EstimateStops(std::span<const StopRecord> stops, double now, ValveEstimate& into,
                   const EstimateRules& rules = {});

}  // namespace dp::plc
