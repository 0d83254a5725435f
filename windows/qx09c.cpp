// The settings window: loading and saving the 48 general settings, the
// access code, the limits of boxes 16 and 19, the buttons, the fast-stir
// switch with its countdown, and the line of the valves that drifted.
#include <map>
#include <string>
#include <utility>

#include "app/apply_captions.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log.h"
#include "core/text.h"
#include "plc/tables.h"
#include "store/access_code.h"
#include "store/param_record.h"
#include "store/record_text.h"
#include "store/settings.h"
#include "store/window_texts.h"
#include "ui/form_desc.h"
#include "ui/msgbox.h"
#include "windows/qx09c.h"
#include "windows/qxadx_common.h"
#include "windows/valve_drift_line.h"

extern const std::map<std::string, std::string> TableWindowForms;

namespace dp::windows {

namespace {

constexpr int kTimerInterval = 10;  // ms
constexpr int kFormHeight = 10800;  // twips
constexpr int kSaveButton = 1;
constexpr int kCalibrationButton = 9;
constexpr int kStirAccelerationBox = 16;  // record 17
constexpr int kStirPauseBox = 19;         // record 20
constexpr int kFastStir = 21;             // StirTable element of the switch
constexpr int kDriftRefreshTicks = 100;   // Timer1 ticks between looks at the valves (1 s)
constexpr float kSecondsPerDay = 86400;
// A fast stir started at the very stroke of midnight would read as "not
// timing" and never end: its start is kept just after it.
constexpr float kEarliestStart = 0.01f;

// The two buttons this program added, and the title of the code box.
constexpr CaptionEntry kAddedCaptions[] = {
    {"Command2", 0, 2345}, {"Command2", 1, 2346}, {"Heading", 0, 2349}};

const ui::FormDesc& Description() {
  static const ui::FormDesc desc =
      ui::ParseFormDesc(TableWindowForms.at("QX09C.toml"), "QX09C.toml");
  return desc;
}

}  // namespace

float FastStirMinutesLeft(float duration, float start, float now) {
  float elapsed = now - start;
  if (elapsed < 0) elapsed = kSecondsPerDay - start + now;
  return duration - elapsed / 60;
}

QX09C::QX09C(app::QXADWb& main) : ui::Form("QX09C", Description()), main_(main) {
  using ui::Event;
  Events().Add({
      {"Command1", Event::Click, ui::Method(&QX09C::Command1_Click)},
      {"Command2", Event::Click, ui::Method(&QX09C::Command2_Click)},
      {"Label2", Event::Click, ui::Method(&QX09C::Label2_Click)},
      {"Label7", Event::Click, ui::Method(&QX09C::Label7_Click)},
      {"Text1", Event::GotFocus, ui::Method(&QX09C::Text1_GotFocus)},
      {"Text1", Event::KeyDown, ui::KeyMethod(&QX09C::Text1_KeyDown)},
      {"Text1", Event::KeyPress, ui::KeyMethod(&QX09C::Text1_KeyPress)},
      {"Text1", Event::LostFocus, ui::Method(&QX09C::Text1_LostFocus)},
      {"Timer1", Event::Timer, ui::Method(&QX09C::Timer1_Timer)},
  });
}

void QX09C::Form_Load() {
  Resize(Width(), kFormHeight);
  CenterOnScreen();
  for (int r = 1; r <= kSettingsBoxes; ++r)
    (*this)("Text1", r - 1)
        .SetText(ShownRecordText(GetParamRecord(file44::kFile, static_cast<int16_t>(r))));
  (*this)("Timer1").SetInterval(kTimerInterval);
  ApplyCaptions(*this, QX09CCaptions);
  ApplyAddedCaptions(*this, kAddedCaptions);
  // StirTable[21] is a mailbox the PLC link empties; the fast stir is on
  // while it is timed.
  ShowFastStirSwitch(FastStirTimer[3] > 0);
  ShowValveDrift();
}

void QX09C::ShowValveDrift() {
  ui::Control& line = (*this)("Label10", 0);
  std::string text = ValveDriftLine();
  if (line.Caption() != text) line.SetCaption(std::move(text));
}

void QX09C::Command1_Click(int index) {
  switch (index) {
    case 0: Unload(); break;
    case 1: SaveSettings(); break;
    case 7: ui::Desktop::Get().Show("QX09A2"); break;
    case 8: ui::Desktop::Get().Show("QX09A3"); break;
    case 9: ui::Desktop::Get().Show("QX09F", /*modal=*/true); break;
    default: break;  // windows outside this program (their buttons stay disabled)
  }
}

void QX09C::Command2_Click(int index) {
  if (index == 0)
    ui::Desktop::Get().Show("QXADY");
  else if (index == 1)
    ui::Desktop::Get().Show("pu180");
}

void QX09C::SaveSettings() {
  // Each box into its record in the code page; a text cut to the record is
  // shown as it was stored, one the code page cannot hold is not stored.
  std::string note;
  for (int r = 1; r <= kSettingsBoxes; ++r) {
    ui::Control& box = (*this)("Text1", r - 1);
    const RecordText t = PutWindowText(file44::kFile, static_cast<int16_t>(r), box.Text());
    if (t.Whole()) continue;
    if (!t.unheld) box.SetText(ShownRecordText(t.bytes));
    note += (note.empty() ? "" : "\n") +
            RecordTextNote(Filled(Tr(Text::NoteRecord), {std::to_string(r)}), t);
  }
  // The settings refresh of the main window loads the settings and takes
  // its own values again, so the new settings show there at once.
  if (main_.IsLoaded())
    main_.PSWDDDN();
  else
    LoadSettings();
  if (!note.empty()) {
    Log().warn("settings window: {}", note);
    ui::MsgBox(note, ui::MsgButtons::Ok);
  }
}

void QX09C::Unlock() { (*this)("Command1", kSaveButton).SetEnabled(true); }

void QX09C::Label7_Click(int index) {
  if (index == 47) {
    // Fills the code box with the run's shortcut text, never with the code.
    const std::string text = store::AccessShortcutText(store::AccessCode::Settings);
    if (text.empty()) return;
    (*this)("Text1", kCodeBox).SetText(text);
    Unlock();
  } else if (index == 23) {
    if (store::AccessShortcutsAllowed()) (*this)("Command1", kCalibrationButton).SetEnabled(true);
  }
}

void QX09C::Text1_LostFocus(int index) {
  ui::Control& box = (*this)("Text1", index);
  if (index == kCodeBox) {
    // The code unlocks SAVE, and the calibration button as well, which
    // otherwise only the installation's shortcut label enables.
    if (store::IsAccessCode(store::AccessCode::Settings, Trimmed(box.Text()))) {
      Unlock();
      (*this)("Command1", kCalibrationButton).SetEnabled(true);
    }
    return;
  }
  const float v = SingleOf(box.Text());
  if (index == kStirAccelerationBox) {
    if (v < 7)
      box.SetText("7");
    else if (v > 70)
      box.SetText("70");
  } else if (index == kStirPauseBox) {
    if (v < 3) box.SetText("3");
  }
}

void QX09C::Text1_GotFocus(int index) { EntryBoxGotFocus((*this)("Text1", index)); }

void QX09C::Text1_KeyDown(int index, int& keyCode) {
  if (keyCode == ui::kKeyUp && index > 0) (*this)("Text1", index - 1).SetFocus();
}

void QX09C::Text1_KeyPress(int index, int& keyAscii) {
  if (!EntryBoxKeyPress((*this)("Text1", index), keyAscii)) return;
  if (index < kCodeBox)
    (*this)("Text1", index + 1).SetFocus();
  else
    (*this)("Command1", 0).SetFocus();
}

void QX09C::ShowFastStirSwitch(bool fast) {
  (*this)("Label2", 0).SetBackColor(fast ? 12 : 0);
  (*this)("Label2", 1).SetBackColor(fast ? 0 : 12);
}

void QX09C::Label2_Click(int index) {
  if (index != 0 && index != 1) return;
  FastStirTimer[0] = static_cast<float>(ReadParamInt(file44::kFile, file44::kFastStirMinutes, 1));
  if (index == 0) {
    const float now = TimeOfDay();
    FastStirTimer[3] = now < kEarliestStart ? kEarliestStart : now;
    StirTable[kFastStir] = 1;
  } else {
    StirTable[kFastStir] = 0;
    FastStirTimer[3] = 0;
  }
  ShowFastStirSwitch(index == 0);
}

void QX09C::Timer1_Timer() {
  // The drift line follows the valves' shots about once a second.
  if (++driftTicks_ >= kDriftRefreshTicks) {
    driftTicks_ = 0;
    ShowValveDrift();
  }
  ui::Control& left = (*this)("Label2", 2);
  if (FastStirTimer[3] <= 0) {
    // Not timing (never started, switched off, or ended by the PLC link).
    if (left.Caption() != "-") {
      left.SetCaption("-");
      ShowFastStirSwitch(false);
    }
    return;
  }
  const float minutes = FastStirMinutesLeft(FastStirTimer[0], FastStirTimer[3], TimeOfDay());
  if (minutes <= 0) {
    StirTable[kFastStir] = 0;
    FastStirTimer[3] = 0;
    left.SetCaption("-");
    ShowFastStirSwitch(false);
  } else {
    std::string shown = Format(minutes, "##0.00");
    if (left.Caption() != shown) left.SetCaption(std::move(shown));
  }
}

}  // namespace dp::windows
