// The coefficient windows: unit selection, the field checks of the balance
// and the valve window, the access code, Save with the settings reload.
#include <map>
#include <string>

#include "app/apply_captions.h"
#include "core/format.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/registry.h"
#include "core/text.h"
#include "store/access_code.h"
#include "store/captions.h"
#include "store/param_record.h"
#include "store/record_text.h"
#include "store/settings.h"
#include "store/window_texts.h"
#include "ui/form_desc.h"
#include "ui/msgbox.h"
#include "windows/qx09a.h"
#include "windows/qx09a_text.h"

// One form class serves two windows; the CoefficientKind given to the constructor decides the
// form, the parameter file, the captions and the field checks. Label8_Click chooses a unit and
// fills the ten boxes from its records, and SelectedUnit then tells Save where they go back. A box
// is checked when it is left, and a valid code in the eleventh box enables the save button. Save
// writes the records first and loads the settings afterwards.
extern const std::map<std::string, std::string> CalibrationForms;

namespace dp::windows {

// QX09A keeps a reference to its kind, so a kind must outlive its window; these two last for the
// whole program.
const CoefficientKind kBalanceCoefficients{"QX09A2", "QX09A2.toml", 22, false, QX09A2Captions};
const CoefficientKind kValveCoefficients{"QX09A3", "QX09A3.toml", 33, true, QX09A3Captions};

namespace {

constexpr int kFields = 10;
// Follows the field boxes 0..9, so the loops over kFields neither load nor store the code.
constexpr int kCodeBox = 10;
constexpr int kUnits = 16;
constexpr int kBalance5 = 4;     // unit index of balance 5
constexpr size_t kLongText = 8;  // characters from which a field is emptied

const ui::FormDesc& Description(const CoefficientKind& kind) {
  // One parsed description per form file. Entries of a std::map stay in place when others are
  // added, so the returned reference remains valid.
  static std::map<std::string, ui::FormDesc> descs;
  auto it = descs.find(kind.formFile);
  if (it == descs.end())
    it = descs
             .emplace(kind.formFile,
                      ui::ParseFormDesc(CalibrationForms.at(kind.formFile), kind.formFile))
             .first;
  return it->second;
}

// The window name is part of the key, which keeps the units of the two windows apart; the
// constructor and destructor must build the same key.
std::string MemberName(const CoefficientKind& kind) {
  return std::string(kind.name) + ".SelectedUnit";
}

}  // namespace

QX09A::QX09A(const CoefficientKind& kind) : ui::Form(kind.name, Description(kind)), kind_(kind) {
  Registry::Global().Add(MemberName(kind_), SelectedUnit);
  using ui::Event;
  Events().Add({
      {"Label8", Event::Click, ui::Method(&QX09A::Label8_Click)},
      {"Label7", Event::Click, ui::Method(&QX09A::Label7_Click)},
      {"Command1", Event::Click, ui::Method(&QX09A::Command1_Click)},
      {"Text1", Event::GotFocus, ui::Method(&QX09A::Text1_GotFocus)},
      {"Text1", Event::KeyDown, ui::KeyMethod(&QX09A::Text1_KeyDown)},
      {"Text1", Event::KeyPress, ui::KeyMethod(&QX09A::Text1_KeyPress)},
      {"Text1", Event::LostFocus, ui::Method(&QX09A::Text1_LostFocus)},
  });
}

QX09A::~QX09A() { Registry::Global().Remove(MemberName(kind_)); }

void QX09A::Form_Load() {
  CenterOnScreen();
  // Folders of the station's other tools; one that exists or cannot be made
  // is no concern of this window.
  for (const char* folder : kCoefficientFolders) MakeDir(folder);
  Label8_Click(0);
  pvbvb();
}

void QX09A::pvbvb() { ApplyCaptions(*this, kind_.captions); }

void QX09A::Label8_Click(int index) {
  if (index < 0 || index >= kUnits) return;
  for (int i = 0; i < kUnits; ++i) C("Label8", i).SetBackColor(0);
  C("Label8", index).SetBackColor(9);
  // Save and the field checks go by this index, so it has to change together with the contents of
  // the boxes.
  SelectedUnit = static_cast<int16_t>(index);
  for (int k = 1; k <= kFields; ++k) {
    // Unit index 4, field 3 is record 4 * 10 + 3 = 43; the sixteen units fill records 1..160
    // without gaps.
    const std::string text = ReadParamText(kind_.fileNumber, static_cast<int16_t>(index * 10 + k));
    C("Text1", k - 1).SetText(ShownRecordText(text));
  }
}

void QX09A::Label7_Click(int index) {
  if (index != 9) return;
  const std::string text = store::AccessShortcutText(store::AccessCode::Settings);
  if (text.empty()) return;
  C("Text1", kCodeBox).SetText(text);
  // Enabled directly, without passing through the check in Text1_LostFocus.
  C("Command1", 1).SetEnabled(true);
}

void QX09A::Command1_Click(int index) {
  if (index == 0) Unload();
  if (index == 1) Save();
}

void QX09A::Save() {
  std::string note;
  for (int k = 1; k <= kFields; ++k) {
    ui::Control& box = C("Text1", k - 1);
    const RecordText t =
        PutWindowText(kind_.fileNumber, static_cast<int16_t>(SelectedUnit * 10 + k), box.Text());
    if (t.Whole()) continue;
    // A text that was cut is shown as stored; one that could not be held stays in the box as
    // typed, so the operator can correct it.
    if (!t.unheld) box.SetText(ShownRecordText(t.bytes));
    note += (note.empty() ? "" : "\n") +
            RecordTextNote(Filled(Tr(Text::NoteField), {std::to_string(k)}), t);
  }
  // Comes after the loop, so that the settings are read from the new records, and before the
  // message, so that a note does not delay them.
  LoadSettings();
  if (!note.empty()) {
    Log().warn("{}: {}", Name(), note);
    ui::MsgBox(note, ui::MsgButtons::Ok);
  }
}

// ---- Entry boxes ------------------------------------------------------------

void QX09A::Text1_GotFocus(int index) {
  ui::Control& box = C("Text1", index);
  box.SetMaxLength(0);
  box.SetSelStart(0);
}

void QX09A::Text1_KeyDown(int index, int& keyCode) {
  if (keyCode == ui::kKeyUp && index > 0) C("Text1", index - 1).SetFocus();
}

void QX09A::Text1_KeyPress(int index, int& keyAscii) {
  C("Text1", index).SetSelLength(1);
  if (keyAscii != ui::kKeyReturn) return;
  // Return walks through boxes 0..10 and from the code box back to box 0.
  C("Text1", index < kCodeBox ? index + 1 : 0).SetFocus();
}

void QX09A::Text1_LostFocus(int index) {
  const std::string s = Trimmed(C("Text1", index).Text());
  if (kind_.valves)
    CheckValveField(index, s);
  else
    CheckBalanceField(index, s);
}

void QX09A::CheckBalanceField(int index, const std::string& s) {
  ui::Control& box = C("Text1", index);
  if (index == kCodeBox) {
    if (store::IsAccessCode(store::AccessCode::Settings, s) ||
        store::IsAccessCode(store::AccessCode::BalanceCoefficients, s))
      C("Command1", 1).SetEnabled(true);
    // The code is not a coefficient, so the length limit below does not apply to it here.
    return;
  }
  // "0.998712" has eight characters and is emptied; "0.99871" has seven and goes on to the range
  // checks.
  if (static_cast<size_t>(CharacterCount(s)) >= kLongText) {
    box.SetText("");
    return;
  }
  const float v = SingleOf(s);
  if (index == 0 && (v < 0.5f || v > 1.0f)) box.SetText("");
  if (index == 4) {
    // Looked up at each check, so the wider limit holds while the second code stands in the code
    // box.
    const bool second = store::IsAccessCode(store::AccessCode::BalanceCoefficients,
                                            Trimmed(C("Text1", kCodeBox).Text()));
    const float limit = second ? 0.03f : 0.01f;
    // With the second code, 0.02 is kept for unit index 4 but emptied for index 3, and 0.035 is
    // emptied for both.
    if (v > limit || (v > 0.01f && SelectedUnit != kBalance5)) box.SetText("");
  }
}

void QX09A::CheckValveField(int index, const std::string& s) {
  ui::Control& box = C("Text1", index);
  if (index == kCodeBox && store::IsAccessCode(store::AccessCode::Settings, s))
    C("Command1", 1).SetEnabled(true);
  // The code box, too, falls through to the length check.
  std::string text = s;
  if (static_cast<size_t>(CharacterCount(text)) >= kLongText) {
    // The local text is cleared with the box, so the switch does not judge the entry just removed.
    text.clear();
    box.SetText("");
  }
  float v = SingleOf(text);
  switch (index) {
    case 0:
      if (v > 20) box.SetText("");
      break;
    case 1:
      if (SelectedUnit <= 5) {  // valves 1..6: always a calibration amount of 15..70 g
        // For these valves 20 becomes "20.00", while 12 or 80 is replaced by "50.00" instead of
        // being emptied.
        if (v < 15 || v > 70) v = 50;
        box.SetText(Format(v, "###0.00"));
      } else if (v > 500) {
        box.SetText("");
      }
      break;
    case 2:
    case 3:
      if (v > 0.1f) box.SetText("");
      break;
    case 4:
      // Outside 0.75..1.0 a default is put in, where most other fields are emptied.
      if (v < 0.75f || v > 1.0f) box.SetText("0.95");
      break;
    case 5:
      if (v < 0 || v > 0.02f) box.SetText("");
      break;
    // Boxes 6..9 have the length limit as their one check.
    default: break;
  }
}

}  // namespace dp::windows
