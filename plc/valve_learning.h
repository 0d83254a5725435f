// What the station has learned of its water valves 11 (hot), 12 (cold) and
// 13 (small cold) from the shots it weighed: every dose pulse, every timed
// share and every metering shot whose balance was settled before and after
// gives the grams that arrived for its open time. The shots are kept in the
// station database beside the batch history; per valve the program keeps a
// learned flow (robust, recent shots weigh more), its opening offset (the
// dead time before water arrives and the drip after it closes) and its
// shot-to-shot scatter, and for the open-ended fill the water that still
// arrives after the watch stopped the valve (its stop error).
//
// A valve with enough recent, trusted shots is used as learned; a valve
// without them, or any valve with `[dosing] learn = false` in dyeprep.toml,
// is used by its calibration in ValveTable exactly as before. The
// calibration itself is never rewritten by the learning.
#pragma once

#include <cstdint>
#include <string>

#include "plc/valve_estimate.h"

namespace dp::plc {

// One weighed shot of a water valve.
struct ValveShotNote {
  int valve = 0;         // 11, 12 or 13
  float seconds = 0;     // open time the PLC ran the valve for
  float grams = 0;       // what arrived, from settled readings before and after
  bool settled = false;  // both readings settled
  // The operator or the machine disturbed it: the vessel lifted, a pour
  // during the water, another valve open at the same time. Stored, never
  // learned from.
  bool disturbed = false;
  ShotKind kind = ShotKind::Pulse;
};

// Takes a weighed shot: stored in the station database (with the current
// batch) when the program has it open, and, when it is evidence (settled,
// undisturbed, a sane rate), taken into the valve's estimate. Cheap enough
// for the end of every dose pulse: the write goes with the history's pending
// points. It never opens or creates the database itself.
void NoteValveShot(const ValveShotNote& shot);

// The open-ended fill of `valve` was stopped by the watch with `missingAtStop`
// grams still missing by the reading it acted on; `arrivedAfter` grams came
// after that reading (settled). Stored and learned as the valve's stop error.
void NoteStopError(int valve, float missingAtStop, float arrivedAfter);

// The valve as the run and the dose jobs use it now.
struct ValveModel {
  bool learned = false;      // enough recent evidence: the figures below are learned
  float flow = 0;            // g/s (the calibration's when not learned; 0: no calibration)
  float dead = 0;            // s from the valve opening to the water arriving
  float drip = 0;            // g arriving after the close
  float scatter = 0;         // relative shot-to-shot scatter (1 sigma, 0.05 = 5 %)
  int shots = 0;             // evidence shots in the estimate
  float calibratedFlow = 0;  // ValveTable's amount / seconds of the valve
  float driftPercent = 0;    // learned flow against the calibration, %
  bool stopLearned = false;  // enough stops of the open-ended fill
  float stopError = 0;       // g that arrive after the watch's stop (median)
  float stopScatter = 0;     // g, its spread (1 sigma)
  float offset = 0;          // s, dead less drip ÷ flow (learned only; 0 otherwise)
};
// Cheap: the estimates are kept in memory (read from the station database
// once, on first use) and refreshed when a shot is noted, the calibration
// changes or ten minutes have passed.
ValveModel ValveFor(int valve);

// Seconds valve must open for grams: by the learned model when learned,
// otherwise grams / calibrated flow. 0 for no grams; 0 with `ok` false when
// the valve has neither.
float SecondsFor(int valve, float grams, bool& ok);
// The same for a valve as seen in `m` (its flow above 0): the learned dead
// time and drip where learned, else grams / flow.
float SecondsOf(const ValveModel& m, float grams);

// `[dosing] learn` of dyeprep.toml (default true), unless a test forced it.
bool LearningOn();
// Tests: the learning forced on (1) or off (0) whatever the settings say;
// -1 lets the settings decide again.
void ForceLearning(int on);

// The batch the next shots belong to (the history's batch id; 0: none).
void SetShotBatch(int64_t batchId);

// What the learning holds of a valve whatever `[dosing] learn` says: for the
// service listing and the settings window's drift line.
ValveEstimate LearnedValve(int valve);

// "pulse", "share", "open_ended", "metering" (as the shots are stored).
const char* ShotKindText(ShotKind kind);
// Inverse of ShotKindText; Pulse for a text it does not know.
ShotKind ParseShotKind(const std::string& text);
// A stored time "YYYY-MM-DDTHH:MM:SS" on the scale of ShotRecord::at; NaN
// when malformed.
double ShotTime(const std::string& at);
// The program clock's now on that scale.
double ShotTimeNow();

// Forgets the in-memory estimates (a scenario's start, tests); the stored
// shots are read again when first needed.
void ResetValveLearning();

}  // namespace dp::plc
