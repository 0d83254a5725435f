// The dose job of slot 5 on valve 13 (calibrated at 2 g/s), decided one tick
// at a time on the tables alone: the poster's side of a job, a job in the
// middle of its pulses, and what a pulse delivered. The pulses as the
// calibration times them unless a test turns the valve learning on.
#pragma once

#include "core/clock.h"
#include "plc/table_slots.h"
#include "plc/tests/plc_fixture.h"
#include "plc/valve_learning.h"

namespace dp::plc::test {

class DoseJobTest : public PlcTest {
 protected:
  static constexpr int kSlot = 5;
  static constexpr int kChannel = 13;  // valve base v = 72
  int slot = kSlot;                    // the slot the test posts and reads
  DoseJobFields Job() const { return DoseJobSlot(slot); }
  ~DoseJobTest() override { ForceLearning(-1); }

  DoseJobTest() {
    ForceLearning(0);
    PulseIncrementSeconds = 0.005f;
    BalanceSlot(5).coefficient = 1;  // balance 5 coefficient
    BalanceSlot(5).state = 3;        // settled
    BalanceSlot(5).latest = 500;     // gross
    ValveSlot(13).calSeconds = 5;    // calibration: 10 g in 5 s, 2 g/s
    ValveSlot(13).calGrams = 10;
  }
  // The poster's side: parameters first, request last.
  void Post(float target, float tol = 0, float limit = 100) {
    Job().channel = kChannel;
    Job().timeLimit = limit;
    Job().status = -77;
    Job().target = target;
    Job().tolerance = tol;
    Job().pulses = 0;
    Job().balance = 5;
    Job().referenceGross = 0;
    Job().delivered = 0;
    Job().request = 1;
  }
  // A job in the middle of its pulses: the last pulse of `seconds` was meant
  // for `planned` grams and was sent at gross `atGross`.
  void MidJob(float target, float tol, int pulses, float planned, float seconds, float reference,
              float atGross) {
    Post(target, tol);
    Job().pulses = static_cast<float>(pulses);
    Job().pulseAmount = planned;
    Job().lastPulse = seconds;
    Job().referenceGross = reference;
    Job().grossAtPulse = atGross;
    Job().firstPulseAt = TimeOfDay();
    Job().lastPulseAt = TimeOfDay();
  }
  // The balance shows gross grams, settled, the valve closed; 5 s later the
  // job decides.
  void Delivered(float gross) {
    BalanceSlot(5).latest = gross;
    BalanceSlot(5).state = 3;
    TimedOutputSlot(kChannel).request = 0;
    TimedOutputSlot(kChannel).startedAt = 0;
    Advance(5);
    w->z9bbb(kSlot);
  }
  float Pulse() const { return TimedOutputSlot(kChannel).request; }
};

}  // namespace dp::plc::test
