// What the accuracy benchmark measures of each batch, taken inside the
// process that runs the sequence: at the accepted pour, at the result and
// after the vessel was lifted, from the simulated vessel itself (what is
// really in it) and from the program's own batch record (what it booked).
#pragma once

#include <filesystem>
#include <vector>

#include "bench/accuracy/conditions.h"

namespace dp::bench::accuracy {

struct BatchMeasure {
  int index = -1;
  bool accepted = false;   // the pour was accepted (the run left state 6)
  bool result = false;     // the run reached its result (state 31)
  bool ended = false;      // ... and ended when the vessel was lifted
  int stateAtResult = 0;   // RunState when the result was waited for
  int stateAfterLift = 0;  // ... and when the end after the lift was
  double acceptedAt = 0;   // virtual seconds (monotonic)
  double resultAt = 0;
  double acceptedSecondOfDay = 0;
  // The simulated vessel at the result: grams really in it.
  double realStock = 0, realWater = 0;
  // The program's batch record at the result.
  double bookedTotal = 0;    // base + 9: the solution weight to reach
  double bookedStock = 0;    // base + 10: the stock poured, as weighed
  double bookedMissing = 0;  // base + 14: the water still missing
  double marker = 0;         // ZeroWeight(9): 1 in tolerance, 3 out
  // The last dose job of the batch (slot 5): its valve and end status (10
  // done, 995 unsettled, 996 weak, 997 time, 998 steps; 0: none ran).
  int lastJobChannel = 0, lastJobStatus = 0;
  // Water each valve delivered during the batch (from the accepted pour to
  // the result), g.
  double delivered[3] = {0, 0, 0};
  // Lines of the batch's scenario that failed (an expectation, or input the
  // program did not take), for its replay.
  int failedLines = 0;
};

// Runs the sequence's scenario in this process (a fresh program) on `root`
// and returns one measure per batch, in order. `dir` holds the files the
// scenario names (the settings file of --learn).
std::vector<BatchMeasure> RunSequence(const SequenceConditions& s,
                                      const std::filesystem::path& root,
                                      const std::filesystem::path& dir,
                                      const std::string& learnFile);

}  // namespace dp::bench::accuracy
