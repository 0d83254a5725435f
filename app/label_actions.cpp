// The main window's labels that work the machine: the zero keys and zero
// requests of the two balances, the manual and calibration water shots and
// their stop labels, the shot-time grid, the metering output, the alarm test,
// the language cycle and the access code shortcut. Most of them only post a
// request that the status timer, the metering cycle or the PLC link carries
// out.
#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/text.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "store/access_code.h"
#include "store/captions.h"

namespace dp::app {

namespace {

constexpr int kTimerInterval = 30;  // ms, the metering cycle

bool CodeBoxHoldsCode(const QXADWb& w) {
  return store::IsAccessCode(store::AccessCode::Settings, w.Text1(5).Text());
}

// The water output of each label of a water row.
int OutputOfCalibrationLabel(int index) {
  switch (index) {
    case 12: return kHotWater;
    case 39: return kColdWater;
    case 41: return kSmallColdWater;
    default: return 0;
  }
}
int OutputOfOnLabel(int index) {
  switch (index) {
    case 30: return kHotWater;
    case 25: return kColdWater;
    case 28: return kSmallColdWater;
    default: return 0;
  }
}
int OutputOfOffLabel(int index) {
  switch (index) {
    case 31: return kHotWater;
    case 26: return kColdWater;
    case 29: return kSmallColdWater;
    default: return 0;
  }
}

void LanguageCycle(QXADWb& w) {
  w.LanguageRequest = NextLanguageRequest(w.LanguageChoice);
  w.pvbvb();
}

// A 10-second shot of output v whose weight becomes the valve's calibration
// (stored by the metering cycle once the code was accepted).
void CalibrationShot(QXADWb& w, int v) {
  const auto job = MeteringJob(w);
  if (job.state > 0 || !CodeBoxHoldsCode(w)) return;
  job.output = static_cast<float>(v);
  job.state = 1;
  w.Timer3().SetInterval(kTimerInterval);
  w.Label4(51 + v).SetBackColor(3);
  job.storeShot = 1;
  job.seconds = 10;
}

// A shot of output v for the chosen shot time; a second click restarts it.
void ManualShot(QXADWb& w, int v) {
  const auto job = MeteringJob(w);
  job.output = static_cast<float>(v);
  job.seconds = w.ShotSeconds;
  job.state = 1;
  job.storeShot = 0;
  w.Timer3().SetInterval(kTimerInterval);
}

// The code box filled without typing the code: only where the installation
// allows such shortcuts. The box is then checked as if the operator left it.
void AccessCodeShortcut(QXADWb& w) {
  const std::string text = store::AccessShortcutText(store::AccessCode::Settings);
  if (text.empty()) return;
  w.Text1(5).SetText(text);
  w.Events().Dispatch(w, w.Text1(5), ui::Event::LostFocus, nullptr);
}

}  // namespace

void QXADWb::Label2_Click(int index) {
  if (index != 0 && index != 1) return;
  const int b = index == 0 ? 5 : 6;
  if (BalanceZeroRequest[b] == 0 && RunState <= kNoRun) {
    BalanceZeroRequest[b] = 0.5f;
    BalanceZeroRequest[0] = static_cast<float>(b);
  }
}

void QXADWb::Label4_Click(int index) {
  if (int v = OutputOfCalibrationLabel(index)) {
    CalibrationShot(*this, v);
    return;
  }
  if (int v = OutputOfOnLabel(index)) {
    ManualShot(*this, v);
    return;
  }
  if (int v = OutputOfOffLabel(index)) {
    TimedOutputSlot(v).request = kOutputStopNow;
    // A shot of the metering cycle stopped early is no measure of its valve.
    if (MeteringState(*this) > 0) ShotCutShort = true;
    return;
  }
  switch (index) {
    case 10:
      if (CodeBoxHoldsCode(*this)) LanguageCycle(*this);
      break;
    case 69: LanguageCycle(*this); break;
    case 24: AccessCodeShortcut(*this); break;
    case 48:
      if (ZeroLock300 == 0) ZeroPending300 = 6;
      break;
    case 49:
      if (ZeroLock3k == 0) ZeroPending3k = 5;
      break;
    case 50:  // alarm test with the pattern shown beside it
      Alarm(SingleOf(Label4(9).Caption()), SingleOf(Label4(35).Caption()),
            SingleOf(Label4(36).Caption()));
      break;
    default: break;  // the recipe entry's and the run's labels are theirs
  }
}

void QXADWb::Label12_Click(int index) {
  if (index < 0 || index > 35) return;
  Label12.Select(0, 35, index, 9);
  ShotSeconds = SingleOf(Label12(index).Caption());
}

void QXADWb::Label14_Click(int index) {
  if (index < 0 || index > 2) return;
  Label14.Select(0, 2, index, 9);
  MeterOutput = WholeOf(Label14(index).Caption());
}

}  // namespace dp::app
