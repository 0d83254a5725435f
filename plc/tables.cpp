// The PLC link's module-level tables, their program-start values and their
// names in the variable registry.
#include <algorithm>
#include <iterator>

#include "core/registry.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"

namespace dp {

int32_t PlcData[101] = {};
int16_t PlcItemWidth = 0;
float PulseIncrementSeconds = 0;
int32_t Plc310Status = 0;
int16_t MachineHalt = 0;
int16_t BalancePollRange[2] = {};
int32_t BalanceReadErrors[7] = {};
float BalanceSilentSince[7] = {};
float BalanceSoundSince[7] = {};
float BalanceZeroRequest[7] = {};
float BalanceCalRequest[7] = {};
float TimedOutputTable[33] = {};
int16_t TimedOutputStampBase = 0;
float SignalTable[10] = {};
float FastStirTimer[4] = {};
float DoseJobTable[221] = {};
// Six axes of 20 elements plus element 0: axis 6 ends at (6 - 1) * 20 + 20 = 120, the last index.
float AxisTable[121] = {};

namespace plc {

namespace {

struct Registration {
  Registration() {
    Registry& r = Registry::Global();
    r.Array("PlcData", PlcData);
    r.Scalar("PlcItemWidth", PlcItemWidth);
    r.Scalar("PulseIncrementSeconds", PulseIncrementSeconds);
    r.Scalar("Plc310Status", Plc310Status);
    r.Scalar("MachineHalt", MachineHalt);
    r.Array("BalancePollRange", BalancePollRange);
    r.Array("BalanceReadErrors", BalanceReadErrors);
    r.Array("BalanceSilentSince", BalanceSilentSince);
    r.Array("BalanceSoundSince", BalanceSoundSince);
    r.Array("BalanceZeroRequest", BalanceZeroRequest);
    r.Array("BalanceCalRequest", BalanceCalRequest);
    r.Array("TimedOutputTable", TimedOutputTable);
    r.Scalar("TimedOutputStampBase", TimedOutputStampBase);
    r.Array("SignalTable", SignalTable);
    r.Array("FastStirTimer", FastStirTimer);
    r.Array("DoseJobTable", DoseJobTable);
    r.Array("AxisTable", AxisTable);
  }
};
// Constructing this object registers the tables during static initialization; they have constant
// initial values, so these are already in place by then.
const Registration registration;

// Taking the array by reference lets N be deduced, so the whole table is filled; a plain pointer
// would not compile.
template <class T, size_t N>
void Zero(T (&a)[N]) {
  std::fill(std::begin(a), std::end(a), T{});
}

}  // namespace

// A table added to this file needs its definition, its registration above and its reset here, or
// values from one scenario would carry over into the next.
void ResetPlcTables() {
  ForgetOutputTimers();
  ForgetSettledWeights();
  Zero(PlcData);
  PlcItemWidth = 0;
  PulseIncrementSeconds = 0;
  // The program-start value is 0, which differs from kPlc310NotRead (-9).
  Plc310Status = 0;
  MachineHalt = 0;
  Zero(BalancePollRange);
  Zero(BalanceReadErrors);
  Zero(BalanceSilentSince);
  Zero(BalanceSoundSince);
  Zero(BalanceZeroRequest);
  Zero(BalanceCalRequest);
  // Zero is both kOutputIdle for the requests and "not running" for the start times.
  Zero(TimedOutputTable);
  TimedOutputStampBase = 0;
  // Zero is not the idle value here: kSignalIdle is -1, and a duration of 0 or more counts as a
  // request.
  Zero(SignalTable);
  Zero(FastStirTimer);
  Zero(DoseJobTable);
  Zero(AxisTable);
}

}  // namespace plc
}  // namespace dp
