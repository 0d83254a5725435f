// The dose job of slot 5 on valve 13 (calibrated at 2 g/s), decided one tick
// at a time on the tables alone: the poster's side of a job, a job in the
// middle of its pulses, and what a pulse delivered. The pulses as the
// calibration times them unless a test turns the valve learning on.
#pragma once

#include "core/clock.h"
#include "plc/tests/plc_fixture.h"
#include "plc/valve_learning.h"

namespace dp::plc::test {

class DoseJobTest : public PlcTest {
 protected:
  static constexpr int kSlot = 5;
  static constexpr int kChannel = 13;  // valve base v = 72
  float* J = &DoseJobTable[(kSlot - 1) * 20];
  ~DoseJobTest() override { ForceLearning(-1); }

  DoseJobTest() {
    ForceLearning(0);
    PulseIncrementSeconds = 0.005f;
    BalanceTable[44] = 1;    // balance 5 coefficient
    BalanceTable[48] = 3;    // settled
    BalanceTable[50] = 500;  // gross
    ValveTable[73] = 5;      // calibration: 10 g in 5 s, 2 g/s
    ValveTable[74] = 10;
  }
  // The poster's side: parameters first, request last.
  void Post(float target, float tol = 0, float limit = 100) {
    J[7] = kChannel;
    J[8] = limit;
    J[10] = -77;
    J[11] = target;
    J[12] = tol;
    J[14] = 0;
    J[16] = 5;
    J[19] = 0;
    J[20] = 0;
    J[1] = 1;
  }
  // A job in the middle of its pulses: the last pulse of `seconds` was meant
  // for `planned` grams and was sent at gross `atGross`.
  void MidJob(float target, float tol, int pulses, float planned, float seconds, float reference,
              float atGross) {
    Post(target, tol);
    J[14] = static_cast<float>(pulses);
    J[17] = planned;
    J[18] = seconds;
    J[19] = reference;
    J[3] = atGross;
    J[13] = TimeOfDay();
    J[2] = TimeOfDay();
  }
  // The balance shows gross grams, settled, the valve closed; 5 s later the
  // job decides.
  void Delivered(float gross) {
    BalanceTable[50] = gross;
    BalanceTable[48] = 3;
    TimedOutputTable[kChannel] = 0;
    TimedOutputTable[13 + kChannel] = 0;
    Advance(5);
    w->z9bbb(kSlot);
  }
  float Pulse() const { return TimedOutputTable[kChannel]; }
};

}  // namespace dp::plc::test
