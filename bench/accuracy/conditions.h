// The conditions of the accuracy benchmark's batches: a station's day is a
// sequence of batches on one installation, with its own valves (biased,
// drifting with the water pressure, scattered per shot), its own balance
// noise and its own seed; each batch has its own recipe, vessel, pour and
// lift. Everything is drawn from one seed, so a run and every batch in it
// can be made again, and written out as a scenario file to replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dp::bench::accuracy {

enum class WaterMode { Timed, OpenEnded };
const char* ModeName(WaterMode m);

// One water valve of the simulated machine as the sequence sets it.
struct ValveSetting {
  int channel = 12;
  double calibration = 10;  // g/s, the demonstration's calibration
  double bias = 0;          // the true flow is calibration x (1 + bias)
  double scatter = 0;       // per shot, fraction
  double driftAmplitude = 0, driftPeriodHours = 24, driftPhaseHours = 0;
  double Flow() const { return calibration * (1 + bias); }
  // The true flow (before the shot's scatter) at a time of day.
  double TrueFlow(double secondsOfDay) const;
};

struct BatchConditions {
  int index = 0;  // over the whole run
  int sequence = 0;
  int position = 0;   // within its sequence, 0 = the first
  double amount = 0;  // g of solution (Text1(0))
  double stockPercent =
      0;  // Text1(1); the preparation is 1 %, so the stock is 1 / stockPercent of the amount
  int cold = 60, hot = 40;  // Text1(3), Text1(4)
  double tare = 300;        // empty vessel, g
  double pourFactor = 1;    // the operator's pour over the 3 kg target
  double pourRate = 5;      // g/s
  double liftDelay = 0;     // s from the result shown to the vessel lifted
  double gapBefore = 0;     // s of idle station before the batch's start
  // The 3 kg target as the recipe calculation makes it (single precision).
  double StockTarget() const;
  double Pour() const;  // grams the operator pours (rounded to 0.01 g)
};

struct SequenceConditions {
  int index = 0;
  uint64_t machineSeed = 0;
  WaterMode mode = WaterMode::OpenEnded;
  ValveSetting valves[3];  // 11, 12, 13
  double noise5 = 0;       // g
  int startSecondOfDay = 8 * 3600;
  std::vector<BatchConditions> batches;
  const ValveSetting& Valve(int channel) const { return valves[channel - 11]; }
};

struct RunOptions {
  int batches = 240;
  uint64_t seed = 1;
  bool timedOnly = false, openOnly = false;
  int perSequenceMin = 8, perSequenceMax = 10;
};

// The run's sequences, at least `batches` batches in all.
std::vector<SequenceConditions> DrawRun(const RunOptions& o);

// Virtual seconds a batch may take from the accepted pour to its result
// before it counts as not ended.
inline constexpr double kResultLimit = 1500;
// ... and from the vessel lifted to the end of the run.
inline constexpr double kLiftLimit = 30;

// The scenario of a sequence, its batches up to `lastPosition` (all: -1).
// Every batch logs "@start K", "@accepted K", "@result K" and "@ended K" (K
// the batch's index in the run) at the moments the measures are taken. `learnFile`
// non-empty: the settings file with the [dosing] key is copied from it.
std::string ScenarioText(const SequenceConditions& s, int lastPosition,
                         const std::string& learnFile);

// The conditions as one line of text, and as CSV fields.
std::string Describe(const SequenceConditions& s, const BatchConditions& b);
std::string CsvHeader();
std::string CsvFields(const SequenceConditions& s, const BatchConditions& b);

}  // namespace dp::bench::accuracy
