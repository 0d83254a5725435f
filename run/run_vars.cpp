// The run's own variables, and their names for the scenario runner.
#include "core/registry.h"
#include "run/run_vars.h"

namespace dp::run {

namespace detail {
RunVars runVars;
}

void RunVars::Register() { DP_REGISTER_MEMBERS("QXADWb", RUN_VARS); }

void ResetRunVars() { Vars() = RunVars{}; }

}  // namespace dp::run
