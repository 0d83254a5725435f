// The checks of the entry boxes Text1 when the operator leaves one: the
// auto-water limit stored with the access code, the edit lock of the recipe
// boxes, the ranges, the strength and match displays, and the unlocking of
// the valve calibration.
#include "app/qxadwb.h"
#include "core/text.h"
#include "recipe/entry_rules.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"
#include "store/access_code.h"
#include "store/caption_tables.h"
#include "store/captions.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "store/record_text.h"
#include "store/window_texts.h"
#include "ui/msgbox.h"

namespace dp::recipe {

namespace {

bool CodeBoxHoldsCode(const app::QXADWb& w) {
  return store::IsAccessCode(store::AccessCode::Settings, w.Text1(5).Text());
}

// The message of an edit refused by the lock, from the caption file.
std::string EditLockMessage() {
  return Filled(Tr(Text::EditLocked), {Caption(kEntryCheckMessageRecord)});
}

// Box 2: the pair search, and the corrected percent and the match check when
// a catalogue entry is shown. False when nothing else is to happen.
bool CheckPreparationPercent(EntryState& e, app::QXADWb& w) {
  FindMatchedPair(e, w);
  w.Command1(1).SetEnabled(true);
  if (Trimmed(w.Label4(6).Caption()) == "---") {
    w.Label4(2).SetBackColor(0);
    return false;
  }
  ShowCorrectedPercent(w);
  return CheckConcentrationMatch(e, w);
}

}  // namespace

void Text1_LostFocus(app::QXADWb& w, int index) {
  if (index < 0 || index > 9) return;
  ui::Control& box = w.Text1(index);
  const std::string s = Trimmed(box.Text());

  // The auto-water limit is stored only with the access code.
  if (index == 8 && CodeBoxHoldsCode(w)) {
    const RecordText t = PutWindowText(file44::kFile, file44::kLastEntry, s);
    if (!t.Whole()) ui::MsgBox(RecordTextNote(Tr(Text::NoteAutoWaterLimit), t), ui::MsgButtons::Ok);
    return;
  }

  // Without the code the recipe boxes keep what they held.
  if (index <= 4 && s != w.FocusText && !CodeBoxHoldsCode(w)) {
    const std::string message = EditLockMessage();
    box.SetText(w.FocusText);
    ui::MsgBox(message, ui::MsgButtons::Ok);
    w.Command1(3).SetFocus();
    return;
  }

  // Ranges, and what an accepted value brings.
  if (EntryOutOfRange(index, s)) {
    box.SetText("");
    return;
  }
  if (index == 1) ShowStrengthForEntry(w);
  if (index == 2 && !CheckPreparationPercent(Entry(), w)) return;

  // The access code unlocks the recipe boxes and arms the valve calibration.
  if (index == 5 && store::IsAccessCode(store::AccessCode::Settings, s)) {
    w.UnlockText = "ok";
    for (int i : {12, 39, 41}) w.Label4(i).SetForeColor(12);
  }
  if (index == 9) ShowCorrectedPercent(w);
  w.Command1(1).SetEnabled(true);
  w.Command1(1).SetFocus();
}

}  // namespace dp::recipe
