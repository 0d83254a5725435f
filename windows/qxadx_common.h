// What the bottle table, the bottle status list, the 180-entry editor and the
// settings window share: the keyboard of their entry-box tables, as in the
// main window (a box taking the focus has no length limit and the cursor at
// the start; every key first selects the character under the cursor, so
// typing overwrites). The captions this program added to them are applied
// with ApplyAddedCaptions (app/apply_captions.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "store/caption_tables.h"
#include "store/solution_record.h"

namespace dp::ui {
class Control;
class Form;
}  // namespace dp::ui

namespace dp::windows {

void EntryBoxGotFocus(ui::Control& box);
// Overwrite mode for one key press; true when the key is Enter.
bool EntryBoxKeyPress(ui::Control& box, int keyAscii);
// Characters of a text (UTF-8 code points), as the boxes' length rules count.
int CharacterCount(const std::string_view text);

// Keeps the solution record buffer as it was while a window reads other
// bottles through it: the main window's chosen bottle's record is there,
// and the run writes its result from it.
class KeptSolutionRecord {
 public:
  KeptSolutionRecord();
  ~KeptSolutionRecord();
  KeptSolutionRecord(const KeptSolutionRecord&) = delete;
  KeptSolutionRecord& operator=(const KeptSolutionRecord&) = delete;
  // The record now in the buffer, written for `bottle`, stays when that is
  // the chosen bottle (its new switch belongs in the buffer).
  void KeepIfChosen(int16_t bottle);

 private:
  SolutionRecordData kept_;
  bool keepNew_ = false;
};

}  // namespace dp::windows
