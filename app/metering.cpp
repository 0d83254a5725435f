// The metering cycle of the main window (Timer3, every 30 ms while it runs):
// timed water shots weighed on the 3 kg balance, either one calibration shot
// of a valve (stored into parameter file 33 when unlocked) or up to 38
// repeated shots whose results show how repeatable the valve is. Every
// shot of a water valve weighed on settled readings also teaches the valve
// learning.
#include <cmath>

#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/val.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/valve_learning.h"
#include "plc/water_outputs.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/station_history.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"

namespace dp::app {

namespace {

constexpr int kResults = 38;

// A weighed shot of a water valve is evidence of its flow: balance 5 was
// tared on a settled reading before the shot and is settled again now.
void NoteMeteringShot(int valve, float seconds, float net, bool cutShort) {
  if (valve < kHotWater || valve > kSmallColdWater || !(seconds > 0)) return;
  store::StationHistory();  // the shot is kept in the station database
  plc::NoteValveShot(
      {valve, seconds, net, /*settled=*/true, /*disturbed=*/cutShort, plc::ShotKind::Metering});
}

}  // namespace

void QXADWb::Timer3_Timer() {
  const float now = TimeOfDay();
  const float gross = BalanceSlot(5).latest;
  const float net = gross - ZeroWeight[5];
  const auto job = MeteringJob(*this);
  const int v = CInt(job.output);
  float& state = job.state;
  float& since = job.enteredAt;
  const float waited = std::fabs(now - since);

  // Net weight on the large display and beside the valve being shot.
  Label2(3).SetCaption(Format(net, "##0.00"));
  const bool valveLabel = v >= kHotWater && v <= kSmallColdWater;  // Label4(62..64)
  if (valveLabel) Label4(51 + v).SetCaption(Format(net, BalanceFormat[5]));

  if (state == 1) {
    // Waiting for the vessel.
    if (!HasStableReading(5)) return;
    if (gross < 20) {
      Alarm(5, 1, 1);
      Command1_Click(3);
      return;
    }
    ZeroPending3k = 5;
    state = 2;
    since = now;
  } else if (state == 2) {
    // Tare done: the shot.
    if (!(waited > 2) || !(ZeroPending3k < 1)) return;
    ShotCutShort = false;
    if (MeterSeconds > 0) {
      if (IsTimedOutput(MeterOutput)) TimedOutputSlot(MeterOutput).request = MeterSeconds;
      state = 4;
    } else {
      if (IsTimedOutput(v)) TimedOutputSlot(v).request = job.seconds;
      state = 3;
    }
    since = now;
  } else if (state == 3) {
    // Single calibration shot weighed.
    if (!(waited > 5)) return;
    if (plc::WaterOutputRunning() || !HasStableReading(5)) return;
    NoteMeteringShot(v, job.seconds, net, ShotCutShort);
    if (valveLabel) Label4(51 + v).SetBackColor(0);
    if (UnlockText == "ok" && job.storeShot == 1 && IsTimedOutput(v)) {
      WriteParamText(kValveFile, static_cast<int16_t>((v - 1) * 10 + 1), Format(10, "##0"));
      WriteParamText(kValveFile, static_cast<int16_t>((v - 1) * 10 + 2), Format(net, "###0.00"));
      LoadSettings();
      RaiseBalanceLimits();
    }
    Timer3().SetInterval(0);
    state = 0;
  } else if (state == 4) {
    // Repeated shots: one result per shot.
    if (!(waited > 2)) return;
    if (MeterCount < 0 || MeterCount >= kResults) {
      Command1_Click(3);
      return;
    }
    ui::Control& result = Label13(MeterCount);
    result.SetCaption(Format(net, "##0.00"));
    if (plc::WaterOutputRunning() || !HasStableReading(5)) return;
    ui::EventLoop::Get().DoEvents();
    // The operator may have cancelled (or the program ended) meanwhile.
    if (!IsLoaded() || state != 4) return;
    NoteMeteringShot(MeterOutput, MeterSeconds, net, ShotCutShort);
    bool repeatable =
        !(LastMeterNet > 0) || std::fabs(static_cast<double>(net - LastMeterNet)) <= 0.044;
    result.SetForeColor(repeatable ? 11 : 15);
    MeterCount = static_cast<int16_t>(MeterCount + 1);
    LastMeterNet = net;
    if (MeterCount >= kResults) {
      Command1_Click(3);
      return;
    }
    ResetBalanceReadings(5);
    since = now;
    state = 1;
  }
}

}  // namespace dp::app
