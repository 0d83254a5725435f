// Evaluating one expectation against the running program: whether it holds,
// what the actual value is (for the report), or why it cannot be evaluated
// at all (an unknown name: a fault of the scenario, not of the program).
#pragma once

#include <string>

#include "script/command.h"

namespace dp::sim {
class MachineControl;
}

namespace dp::script {

struct EvalEnv {
  const sim::MachineControl* machine = nullptr;  // null: no simulated machine
  bool started = false;                          // `start` has run
  bool ended = false;                            // the program has ended
};

struct Outcome {
  enum class Result { Held, Failed, Error };
  Result result = Result::Error;
  std::string actual;  // as shown in the report
  std::string note;    // why a comparison could not hold (not a number, ...)
  std::string error;   // Error: what is wrong with the expectation
};

Outcome Evaluate(const Expectation& e, const EvalEnv& env);

}  // namespace dp::script
