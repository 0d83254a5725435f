// The aim of a pulse that cannot be taken back, and the dose job with the
// station's valve learning on: pulses stop short of what is missing by what
// the valve's scatter could add, and every settled pulse is a shot of its
// valve.
#include "plc/dose_aim.h"
#include "plc/tests/dose_job_fixture.h"

namespace dp::plc::test {
namespace {

TEST(DoseAim, StopsShortByThreeSigmas) {
  struct Case {
    float remaining, scatter, aim;
  } cases[] = {
      {10, 0, 10},
      {10, 0.05f, 10 / 1.15f},
      {10, 0.07f, 10 / 1.21f},
      {0.05f, 0.05f, 0.05f / 1.15f},
      {0, 0.05f, 0},
      {-3, 0.05f, 0},
      {10, -0.5f, 10},  // a scatter below 0 counts as none
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AimFor(c.remaining, c.scatter), c.aim, 1e-5) << c.remaining;
}

TEST(DoseAim, ScatteredPulsesAimedThisWayOvershootRarely) {
  // A pulse of the aimed grams that delivers up to 10 % more (a uniform
  // scatter of +-10 % has a sigma of 5.8 %) never passes what was missing.
  for (float remaining : {0.5f, 3.0f, 40.0f, 400.0f}) {
    const float aim = AimFor(remaining, 0.058f);
    EXPECT_LE(aim * 1.10f, remaining) << remaining;
    EXPECT_GT(aim, remaining * 0.8f) << remaining;
  }
}

// The dose job with the station's valve learning on.
class LearningDoseJob : public DoseJobTest {
 protected:
  LearningDoseJob() { ForceLearning(1); }
};

TEST_F(LearningDoseJob, EveryPulseAimsShortOfWhatIsMissing) {
  // An unlearned valve: its calibration, and the scatter assumed for it.
  Post(10, 0.02f);
  Advance(2);
  w->z9bbb(kSlot);
  const float first = AimFor(10, kUnlearnedScatter);  // below the 85 % of old
  EXPECT_NEAR(Job().pulseAmount, first, 1e-4);
  EXPECT_NEAR(TimedOutputSlot(kChannel).request, first / 2, 1e-4);
  // The pulse came exactly as planned: the next one aims short of the rest,
  // in proportion to what the last one gave.
  const float T1 = TimedOutputSlot(kChannel).request;
  Delivered(500 + first);
  const float rest = 10 - first;
  const float aim = AimFor(rest, kUnlearnedScatter);
  EXPECT_NEAR(Job().pulseAmount, aim, 1e-4);
  EXPECT_NEAR(TimedOutputSlot(kChannel).request, T1 * aim / first, 1e-3);
  EXPECT_LT(Job().pulseAmount, rest);
}

TEST_F(LearningDoseJob, OffTheJobAimsAtTheWholeRest) {
  ForceLearning(0);
  Post(10, 0.02f);
  Advance(2);
  w->z9bbb(kSlot);
  EXPECT_FLOAT_EQ(Job().pulseAmount, 8.5f);
  Delivered(508.5f);
  EXPECT_NEAR(Job().pulseAmount, 1.5f, 1e-4);
}

}  // namespace
}  // namespace dp::plc::test
