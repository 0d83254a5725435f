// The buttons of the main window: start or confirm a run, cancel, start the
// metering cycle, the other windows, the recipe entry program, the copies and
// END; and the choice of the batch row a new run takes (te1010).
#include <cmath>
#include <cstdio>

#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/format.h"
#include "core/log.h"
#include "core/text.h"
#include "plc/dose_control.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "store/app_settings.h"
#include "store/station_files.h"
#include "ui/launcher.h"
#include "ui/msgbox.h"

namespace dp::app {

namespace {

constexpr int kRunTimerInterval = 30;  // ms

// Shows a window of another subsystem by its name, not modal.
void ShowWindow(const char* name) { ui::Desktop::Get().Show(name); }

// Starts the external recipe entry program; one that cannot be started is
// logged and told to the operator.
void StartRecipeEntryProgram() {
  const std::string& command = store::TheAppSettings().recipeEntryCommand;
  ui::LaunchResult r = ui::StartProgram(command);
  if (r.ok) return;
  Log().error("recipe entry program '{}' could not be started: {}", command, r.error);
  ui::MsgBox(Filled(Tr(Text::RecipeEntryNotStarted), {command, r.error}));
}

}  // namespace

void QXADWb::Command1_Click(int index) {
  switch (index) {
    case 0: ui::Desktop::Get().EndProgram(); break;
    case 1: StartOrConfirm(); break;
    case 2:
      ActivateRefresh = 1;
      ShowWindow("QX09A3");
      break;
    case 3: CancelRun(); break;
    case 4: StartMetering(); break;
    case 5: ShowWindow("QXADX"); break;
    case 6:
      ActivateRefresh = 1;
      ShowWindow("QX09A2");
      break;
    case 7: ShowWindow("QX09F"); break;
    case 8:
      ActivateRefresh = 1;
      ShowWindow("QX09C");
      break;
    case 9: break;  // station copy of the solution records: the copy subsystem
    case 10: StartRecipeEntryProgram(); break;
    case 11: ExtraConfirm = 1; break;
    case 12:
      for (int i = 0; i <= 3; ++i) Label16(i).SetBackColor(0);
      Command1(9).SetEnabled(true);
      AdSelection = 0;
      break;
    case 13: break;  // dye catalogue copy to the station: the copy subsystem
    default: break;
  }
}

void QXADWb::StartOrConfirm() {
  if (RunState == kNoRun) {
    Label2(2).SetForeColor(7);
    Label2(2).SetBackColor(0);
    Label2(3).SetForeColor(7);
    Label2(3).SetBackColor(0);
    if (!WeightCalculation) {
      Log().error("the start button has no weight calculation: the recipe entry is not installed");
      return;
    }
    WeightCalculation(*this);
    float stock = SingleOf(Text1(1).Text());
    float prep = SingleOf(Text1(2).Text());
    float cold = SingleOf(Text1(3).Text());
    float hot = SingleOf(Text1(4).Text());
    float water = cold + hot;
    if (!(stock > 0 && prep > 0 && water > 5)) {
      Alarm(1, 1, 0);  // an entry is missing
      return;
    }
    if (water > 90 && water != 100) Text1(3).SetText(Format(100 - hot, "#0.0"));
    int16_t row = te1010();
    if (row == 0) {
      Alarm(10, 10, 0);  // no free row in the batch list
      return;
    }
    Label4(48).SetCaption("---");
    Label4(49).SetCaption("---");
    if (!BeginRun(kRunStart, row)) return;
    for (int i = 0; i <= 5; ++i) Label16(i).SetBackColor(1);
    AdSelection = 0;
  }
  // A run is active (also right after starting one).
  if ((RunState == kStockPour || RunState == kDyeBoxPour || RunState == kStage2VesselBack) &&
      ConfirmRequest == 0) {
    ConfirmRequest = 1;
    Alarm(2, 2, 0);
    Command1(1).SetEnabled(false);
  }
  Command1(3).SetEnabled(true);
}

bool QXADWb::BeginRun(int16_t state, int16_t row) {
  if (!Events().Has("Timer2", ui::Event::Timer)) {
    Log().error("a run was asked for in state {} but the program has no preparation run", state);
    return false;
  }
  CurrentBatchRow(*this) = row;
  RunState = state;
  Command1(1).SetEnabled(false);
  Command1(3).SetEnabled(true);
  Timer2().SetInterval(kRunTimerInterval);
  Log().info("run started in state {} on batch row {} (station {}, bottle {})", state, row,
             StationNumber, SelectedBottle);
  if (RunBegun) RunBegun(*this, state, row);
  return true;
}

int16_t QXADWb::te1010() {
  for (int16_t r = 1; r <= 10; ++r)
    if (Trimmed(Label7(r - 1).Caption()).empty()) return r;
  // Every row is taken: the row standing longest, never a two-stage batch
  // still waiting for its second stage, never one at 0 minutes.
  float best = 0;
  int16_t chosen = 0;
  for (int16_t r = 1; r <= 10; ++r) {
    if (SingleOf(Label15(r - 1).Caption()) == 2) continue;
    float minutes = SingleOf(Label10(r - 1).Caption());
    if (minutes > best) {
      best = minutes;
      chosen = r;
    }
  }
  return chosen;
}

void QXADWb::CancelRun() {
  if (RunState != kNoRun) {
    Log().info("run ended through cancel in state {}", RunState);
    if (RunEnded) RunEnded(*this, RunState);
  }
  RunState = kNoRun;
  WaterPhase = kWaterIdle;
  // A top-up job of the run ends first, so that it sends no further pulse.
  if (DoseJobSlot(kRunDoseSlot).request > 0) plc::AbortDoseJob(kRunDoseSlot);
  StopWaterOutputs();
  // Displays back to idle.
  SetBackColor(Color::Palette(8));
  for (int i : {2, 3}) {
    Label2(i).SetForeColor(7);
    Label2(i).SetBackColor(0);
  }
  for (int i : {42, 48, 8, 43, 49, 38}) Label4(i).SetBackColor(8);
  for (int i : {46, 47}) Label4(i).SetBackColor(0);
  Label2(2).SetCaption("---");
  Label2(3).SetCaption("---");
  Label4(48).SetCaption("---");
  Label4(49).SetCaption("---");
  Command1(1).SetEnabled(true);
  Command1(4).SetEnabled(true);
  RunState = kNoRun;
  ConfirmRequest = 0;
  StopWaterOutputs();
  // Tare balance 5 when next stable; the run timer stops.
  ZeroPending3k = 5;
  Timer2().SetInterval(0);
  Label4(38).SetBackColor(8);
  Label4(8).SetBackColor(8);
  // The metering cycle ends.
  const auto metering = MeteringJob(*this);
  metering.state = 0;
  metering.storeShot = 0;
  MeterSeconds = 0;
  Timer3().SetInterval(0);
  Command1(1).SetFocus();
}

void QXADWb::StartMetering() {
  for (int i = 0; i <= 37; ++i) Label13(i).SetCaption("");
  if (MeteringState(*this) > 0 || RunState > kNoRun) return;
  // A shot time beyond single precision ("1E66") is no time the valve can
  // be given: the cycle does not start.
  const float seconds = SingleOf(Text1(6).Text());
  if (!std::isfinite(seconds)) {
    Log().error("metering not started: the shot time \"{}\" is out of range", Text1(6).Text());
    return;
  }
  Command1(4).SetEnabled(false);
  MeterSeconds = seconds;
  MeterCount = 0;
  MeteringJob(*this).state = 1;
  Timer3().SetInterval(30);
  Command1(1).SetEnabled(false);
  Command1(3).SetEnabled(true);
}

void QXADWb::StopWaterOutputs() {
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) plc::ClearOutputStartTime(ch);
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch)
    TimedOutputSlot(ch).request = kOutputStopNow;
}

void QXADWb::Alarm(float duration, float sound, float pause) {
  // Parameters first, the request element last.
  SignalSlot(kAlarmChannel).sound = sound;
  SignalSlot(kAlarmChannel).pause = pause;
  SignalSlot(kAlarmChannel).duration = duration;
}

}  // namespace dp::app
