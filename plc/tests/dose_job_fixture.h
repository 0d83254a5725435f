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
  static constexpr int kChannel = 13;  // and its valve, ValveSlot(13)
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
    const DoseJobFields job = Job();
    job.channel = kChannel;
    job.timeLimit = limit;
    job.status = -77;
    job.target = target;
    job.tolerance = tol;
    job.pulses = 0;
    job.balance = 5;
    job.referenceGross = 0;
    job.delivered = 0;
    job.request = 1;
  }
  // A job in the middle of its pulses: the last pulse of `seconds` was meant
  // for `planned` grams and was sent at gross `atGross`.
  void MidJob(float target, float tol, int pulses, float planned, float seconds, float reference,
              float atGross) {
    Post(target, tol);
    const DoseJobFields job = Job();
    job.pulses = static_cast<float>(pulses);
    job.pulseAmount = planned;
    job.lastPulse = seconds;
    job.referenceGross = reference;
    job.grossAtPulse = atGross;
    job.firstPulseAt = TimeOfDay();
    job.lastPulseAt = TimeOfDay();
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
