// The batch record, water shares and valve times of the water states.
#include <cmath>

#include "app/qxadwb.h"
#include "core/log.h"
#include "core/text.h"
#include "plc/table_slots.h"
#include "plc/valve_learning.h"
#include "run/run_common.h"
#include "run/water.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/msgbox.h"

namespace dp::run {

WaterShares ReadShares(const app::QXADWb& w) {
  WaterShares s;
  s.cold = SingleOf(w.Text1(3).Text());
  s.hot = SingleOf(w.Text1(4).Text());
  return s;
}

float WaterShares::ColdGrams(float water) const {
  const float sum = Sum();
  // With cold 30, hot 10 and 200 g of water this gives 30 / 40 * 200 = 150 g.
  return sum > 0 ? cold / sum * water : 0;
}

float WaterShares::HotGrams(float water) const {
  const float sum = Sum();
  return sum > 0 ? hot / sum * water : 0;
}

bool ValveSeconds(float grams, float rate, float& seconds) {
  seconds = 0;
  // Tested before the rate, so an unused valve needs no calibration.
  if (!(grams > 0)) return true;
  if (!(rate > 0)) return false;
  seconds = grams / rate;
  if (!std::isfinite(seconds)) {
    seconds = 0;
    return false;
  }
  return true;
}

bool Learning() { return plc::LearningOn(); }

float ValveFlow(int valve) { return plc::ValveFor(valve).flow; }

bool ShareSeconds(int valve, float grams, float calibratedRate, float& seconds) {
  if (Learning() && grams > 0 && plc::ValveFor(valve).learned) {
    bool ok = false;
    seconds = plc::SecondsFor(valve, grams, ok);
    if (ok && std::isfinite(seconds)) return true;
  }
  return ValveSeconds(grams, calibratedRate, seconds);
}

namespace {

// Seconds of the fine valve that are not worth a bulk job, and the least
// grams either way (a fine valve without a rate).
constexpr float kFineSeconds = 8;
constexpr float kFineShareSeconds = 2;
constexpr float kLeastFineGrams = 1;

}  // namespace

float FineFlow() { return ValveFlow(kSmallColdWater); }

float BulkWorthGrams() { return std::fmax(kLeastFineGrams * 3, kFineSeconds * FineFlow()); }

float FineShareGrams() { return std::fmax(kLeastFineGrams, kFineShareSeconds * FineFlow()); }

bool EndForMissingCalibration(app::QXADWb& w, int valve) {
  // The service engineer finds the entries by their element numbers.
  const ValveFields cal = ValveSlot(valve);
  Log().error(
      "run in state {} ended: valve {} has no calibration (ValveTable {} seconds, {} grams)",
      w.RunState, valve, &cal.calSeconds - ValveTable, &cal.calGrams - ValveTable);
  EndRun(w);
  AlarmNow(1, 1, 0);
  ui::MsgBox(Filled(Tr(Text::ValveNotCalibrated), {std::to_string(valve)}));
  return true;
}

void ShowWaterRunning(app::QXADWb& w) {
  w.Label2(3).SetForeColor(0);
  w.Label2(3).SetBackColor(11);
}

void ShowWaterDone(app::QXADWb& w) {
  w.Label2(3).SetForeColor(15);
  w.Label2(3).SetBackColor(0);
}

}  // namespace dp::run
