// The valves as learned from their weighed shots (valve_learning.h).
#include "plc/valve_learning.h"

#include <cmath>

#include "store/app_settings.h"
#include "store/settings.h"

namespace dp::plc {

namespace {

float CalibratedFlow(int valve) {
  if (valve < 1 || valve > 16) return 0;
  const int v = (valve - 1) * 6;
  const float seconds = ValveTable[v + 1], grams = ValveTable[v + 2];
  if (!(seconds > 0) || !(grams > 0)) return 0;
  const float flow = grams / seconds;
  return std::isfinite(flow) ? flow : 0;
}

}  // namespace

void NoteValveShot(const ValveShotNote&) {}
void NoteStopError(int, float, float) {}

ValveModel ValveFor(int valve) {
  ValveModel m;
  m.calibratedFlow = CalibratedFlow(valve);
  m.flow = m.calibratedFlow;
  return m;
}

float SecondsFor(int valve, float grams, bool& ok) {
  ok = true;
  if (!(grams > 0)) return 0;
  const ValveModel m = ValveFor(valve);
  if (!(m.flow > 0)) {
    ok = false;
    return 0;
  }
  if (m.learned) return std::fmax(0.0f, m.dead + (grams - m.drip) / m.flow);
  return grams / m.flow;
}

namespace {
int forcedLearning = -1;
}

bool LearningOn() {
  if (forcedLearning >= 0) return forcedLearning == 1;
  return store::TheAppSettings().dosingLearn;
}
void ForceLearning(int on) { forcedLearning = on; }
void SetShotBatch(int64_t) {}
void ResetValveLearning() {}

}  // namespace dp::plc
