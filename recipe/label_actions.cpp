// The labels of the main window that act as buttons (besides the station,
// page and bottle selection): zero keys and zero requests, manual and
// calibration water shots, switches that travel with a recipe, automatic
// acceptance, the alarm test, the language cycle, the delete mode and the
// batch-list rows, and the selection grids. Most of them only post a request
// that the status timer, the run or the PLC link carries out.
#include "app/access_code.h"
#include "app/qxadwb.h"
#include "plc/tables.h"
#include "recipe/display_text.h"
#include "recipe/recipe.h"
#include "store/captions.h"
#include "ui/form.h"
#include "ui/msgbox.h"

namespace dp::recipe {

namespace {

constexpr int kTimerInterval = 30;  // ms, the run and the metering cycle
constexpr int kBatchRows = 10;

bool CodeBoxHoldsCode(const app::QXADWb& w) {
  return app::IsAccessCode(app::AccessCode::Settings, w.Text1(5).Text());
}

// The water output of each label of a water row.
int OutputOfCalibrationLabel(int index) {
  switch (index) {
    case 12: return 11;
    case 39: return 12;
    case 41: return 13;
    default: return 0;
  }
}
int OutputOfOnLabel(int index) {
  switch (index) {
    case 30: return 11;
    case 25: return 12;
    case 28: return 13;
    default: return 0;
  }
}
int OutputOfOffLabel(int index) {
  switch (index) {
    case 31: return 11;
    case 26: return 12;
    case 29: return 13;
    default: return 0;
  }
}

void LanguageCycle(app::QXADWb& w) {
  w.LanguageRequest = NextLanguageRequest(w.LanguageChoice);
  w.pvbvb();
}

// A 10-second shot of output v whose weight becomes the valve's calibration
// (stored by the metering cycle once the code was accepted).
void CalibrationShot(app::QXADWb& w, int v) {
  if (w.ManualOutputJob[0] > 0 || !CodeBoxHoldsCode(w)) return;
  w.ManualOutputJob[2] = static_cast<float>(v);
  w.ManualOutputJob[0] = 1;
  w.Timer3().SetInterval(kTimerInterval);
  w.Label4(51 + v).SetBackColor(3);
  w.ManualOutputJob[10] = 1;
  w.ManualOutputJob[3] = 10;
}

// A shot of output v for the chosen shot time; a second click restarts it.
void ManualShot(app::QXADWb& w, int v) {
  w.ManualOutputJob[2] = static_cast<float>(v);
  w.ManualOutputJob[3] = w.ShotSeconds;
  w.ManualOutputJob[0] = 1;
  w.ManualOutputJob[10] = 0;
  w.Timer3().SetInterval(kTimerInterval);
}

// The code box filled without typing the code: only where the installation
// allows such shortcuts.
void AccessCodeShortcut(app::QXADWb& w) {
  const std::string text = app::AccessShortcutText(app::AccessCode::Settings);
  if (text.empty()) return;
  w.Text1(5).SetText(text);
  Text1_LostFocus(w, 5);
}

// A two-state label switch: "1" becomes "0", anything else "1".
void ToggleSwitch(ui::Control& label) { label.SetCaption(Trimmed(label.Caption()) == "1" ? "0" : "1"); }

void ShowCopyWindow() {
  if (ui::Form* f = ui::Desktop::Get().FindForm("copyz")) f->Show(false);
}

// Marks the clicked label of a selection group.
void SelectInGroup(app::ControlArray& group, int first, int last, int index, int colour) {
  for (int i = first; i <= last; ++i) group(i).SetBackColor(0);
  group(index).SetBackColor(colour);
}

}  // namespace

void Label2_Click(app::QXADWb& w, int index) {
  if (index != 0 && index != 1) return;
  const int b = index == 0 ? 5 : 6;
  if (BalanceZeroRequest[b] == 0 && w.RunState <= 0) {
    BalanceZeroRequest[b] = 0.5f;
    BalanceZeroRequest[0] = static_cast<float>(b);
  }
}

void Label4_Click(app::QXADWb& w, int index) {
  if (int v = OutputOfCalibrationLabel(index)) {
    CalibrationShot(w, v);
    return;
  }
  if (int v = OutputOfOnLabel(index)) {
    ManualShot(w, v);
    return;
  }
  if (int v = OutputOfOffLabel(index)) {
    TimedOutputTable[v] = -1;  // stop now
    return;
  }
  switch (index) {
    case 8:  // forced acceptance of the 300 g pour
      if (w.RunState == 7 && w.PourOverride == 0) {
        w.Label4(8).SetBackColor(9);
        w.PourOverride = 1;
      }
      break;
    case 10:
      if (CodeBoxHoldsCode(w)) LanguageCycle(w);
      break;
    case 69: LanguageCycle(w); break;
    case 24: AccessCodeShortcut(w); break;
    case 48:
      if (w.ZeroLock300 == 0) w.ZeroPending300 = 6;
      break;
    case 49:
      if (w.ZeroLock3k == 0) w.ZeroPending3k = 5;
      break;
    case 50:  // alarm test with the pattern shown beside it
      w.Alarm(SingleOf(w.Label4(9).Caption()), SingleOf(w.Label4(35).Caption()),
              SingleOf(w.Label4(36).Caption()));
      break;
    case 61:
      w.DeleteMode = static_cast<int16_t>(w.DeleteMode + 1);
      if (w.DeleteMode > 1) {
        w.DeleteMode = 0;
        w.Label4(61).SetBackColor(0);
      } else {
        w.Label4(61).SetBackColor(12);
      }
      break;
    case 68:
      ToggleSwitch(w.Label4(68));
      gggttt(w);
      break;
    case 71: ToggleSwitch(w.Label4(71)); break;
    case 74:
      w.AutoConfirm[0] += 1;
      if (w.AutoConfirm[0] > 1) {
        w.AutoConfirm[0] = 0;
        w.Label4(74).SetBackColor(0);
      } else {
        w.Label4(74).SetBackColor(9);
      }
      break;
    case 78: ShowCopyWindow(); break;
    default: break;  // every other Label4 only shows
  }
}

void Label7_Click(app::QXADWb& w, int index) {
  if (index < 0 || index >= kBatchRows) return;
  const int r = index + 1;
  // Delete mode: the row's captions are cleared, so the row is free again.
  if (w.DeleteMode > 0) {
    w.DeleteMode = 0;
    w.Label4(61).SetBackColor(0);
    for (app::ControlArray* column :
         {&w.Label7, &w.Label8, &w.Label9, &w.Label10, &w.Label11, &w.Label15, &w.Label17})
      (*column)(index).SetCaption("");
    return;
  }
  // Stage 2 of a two-stage batch waiting in the row.
  if (w.RunState >= 1 || Trimmed(w.Label7(index).Caption()).empty() ||
      Trimmed(w.Label15(index).Caption()) != "2")
    return;
  if (w.BatchTable[r * 20] != static_cast<float>(r)) {
    ui::MsgBox("<<<  k <> k   >>>", ui::MsgButtons::Ok);
    return;
  }
  SelectInGroup(w.Label11, 0, kBatchRows - 1, index, 12);
  w.RunState = 15;
  w.BatchTable[0] = static_cast<float>(r);
  w.Command1(1).SetEnabled(false);
  w.Command1(3).SetEnabled(true);
  w.Timer2().SetInterval(kTimerInterval);
}

void Label12_Click(app::QXADWb& w, int index) {
  if (index < 0 || index > 35) return;
  SelectInGroup(w.Label12, 0, 35, index, 9);
  w.ShotSeconds = SingleOf(w.Label12(index).Caption());
}

void Label14_Click(app::QXADWb& w, int index) {
  if (index < 0 || index > 2) return;
  SelectInGroup(w.Label14, 0, 2, index, 9);
  w.MeterOutput = WholeOf(w.Label14(index).Caption());
}

void Label16_Click(app::QXADWb& w, int index) {
  if (index < 0 || index > 5) return;
  // Labels 4 and 5 keep their mark when another one is chosen.
  for (int i = 0; i <= 3; ++i) w.Label16(i).SetBackColor(0);
  w.Label16(index).SetBackColor(3);
  w.AdSelection = static_cast<int16_t>(index + 1);
}

}  // namespace dp::recipe
