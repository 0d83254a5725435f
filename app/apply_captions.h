// Puts the caption tables of the station's windows (store/caption_tables.h)
// on loaded forms. The storage layer reads the caption files and holds the
// tables as data; the forms are the window layer's, so the step that joins
// the two lives here, above both.
#pragma once

#include <span>

#include "store/caption_tables.h"

namespace dp::ui {
class Form;
}

namespace dp {

// Applies the entries in order (a control set twice keeps the later text).
// Stops at the first caption that cannot be read, leaving the remaining
// controls with their built-in captions, and returns false then. Controls the
// form does not have are skipped.
bool ApplyCaptions(ui::Form& form, std::span<const CaptionEntry> table);

// Captions of the controls this program added to a window, and of windows
// the station's caption routines never named: a record that is blank in the
// current language keeps the built-in caption, so nothing turns empty.
void ApplyAddedCaptions(ui::Form& form, std::span<const CaptionEntry> table);

}  // namespace dp
