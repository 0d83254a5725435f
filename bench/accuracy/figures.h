// The accuracy benchmark's figures: per batch, the concentration really
// reached in the simulated vessel against the target and the program's own
// booking of it, the water's time against its physical limit; over a set of
// batches, the table the benchmark prints.
#pragma once

#include <string>
#include <vector>

#include "bench/accuracy/conditions.h"
#include "bench/accuracy/measure.h"

namespace dp::bench::accuracy {

// The result's tolerance: 0.05 % of the concentration.
inline constexpr double kTolerancePercent = 0.05;
// The auto-water limit of the demonstration installation (Text1(8)), g.
inline constexpr double kAutoWaterLimit = 100;

enum class Outcome { Within, Overshoot, Short, NotEnded };
const char* OutcomeName(Outcome o);

// The state gates (2.5 s and 3 s) a batch's water must pass one after the
// other, by the choice after the pour; the physical limit adds them.
struct PathWaits {
  const char* path;  // its name
  double seconds;
  const char* gates;  // which gates, for the printed definition
};
PathWaits FixedWaits(WaterMode mode, int cold, int hot, double water);
// Every path, for the printed definition.
std::vector<PathWaits> AllPaths();

struct BatchFigures {
  Outcome outcome = Outcome::NotEnded;
  bool reachedResult = false;
  double realConcentration = 0;  // % in the simulated vessel
  double realError = 0;          // (real / target - 1) x 100, % (+: too strong, water short)
  double bookedError = 0;        // the program's: 100 - made / total x 100, %
  double stockWeighError = 0;    // the stock as weighed against the stock in the vessel, % of it
  double bookingGap = 0;         // g: what the program booked in the vessel minus what is in it
  bool misBooked = false;        // more than the balance's noise and steps can explain
  double waterNeeded = 0;        // g the batch needs, from the stock really poured
  double waterSeconds = 0;       // accepted pour to the result
  double limitSeconds = 0;       // its physical limit
  double ratio = 0;              // waterSeconds / limitSeconds
};

BatchFigures Evaluate(const SequenceConditions& s, const BatchConditions& b, const BatchMeasure& m);
// The largest |booked - real| grams the balance's noise and steps explain.
double BookingAllowance(double noise5);

struct Row {
  const SequenceConditions* s;
  const BatchConditions* b;
  BatchMeasure m;
  BatchFigures f;
};

// The table over the named sets of batches, as printed.
std::string Table(const std::vector<Row>& rows);
// The definitions the figures rest on, as printed under the table.
std::string Definitions();
// One CSV line per batch (after CsvHeader() and the figures' header).
std::string FiguresCsvHeader();
std::string FiguresCsvFields(const Row& r);

}  // namespace dp::bench::accuracy
