// What the bottle table, the bottle status list, the 180-entry editor and the
// settings window share: the keyboard of their entry-box tables, as in the
// main window (a box taking the focus has no length limit and the cursor at
// the start; every key first selects the character under the cursor, so
// typing overwrites). The captions this program added to them are applied
// with ApplyAddedCaptions (store/caption_tables.h).
#pragma once

#include <span>
#include <string_view>

#include "store/caption_tables.h"

namespace dp::ui {
class Control;
class Form;
}

namespace dp::windows {

void EntryBoxGotFocus(ui::Control& box);
// Overwrite mode for one key press; true when the key is Enter.
bool EntryBoxKeyPress(ui::Control& box, int keyAscii);
// Characters of a text (UTF-8 code points), as the boxes' length rules count.
int CharacterCount(const std::string_view text);

}  // namespace dp::windows
