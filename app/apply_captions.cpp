// The caption tables put on a form: each entry's caption record (read in
// the current language) and suffix on its control, or on the window itself.
#include <string>

#include "app/apply_captions.h"
#include "store/captions.h"
#include "ui/form.h"

namespace dp {

bool ApplyCaptions(ui::Form& form, std::span<const CaptionEntry> table) {
  for (const CaptionEntry& e : table) {
    std::string text;
    if (e.record > 0) {
      if (!AccessCaptionRecord(kCaptionGet, e.record, 0)) return false;
      text = CaptionText;
    }
    text.append(e.suffix);
    if (e.control.empty()) {
      form.SetCaption(text);
    } else if (ui::Control* c = form.Find(e.control, e.index)) {
      c->SetCaption(text);
    }
  }
  return true;
}

void ApplyAddedCaptions(ui::Form& form, std::span<const CaptionEntry> table) {
  for (const CaptionEntry& e : table) {
    const std::string text = Caption(e.record);
    if (text.empty()) continue;
    if (e.control.empty()) {
      form.SetCaption(text + std::string(e.suffix));
    } else if (ui::Control* c = form.Find(e.control, e.index)) {
      c->SetCaption(text + std::string(e.suffix));
    }
  }
}

}  // namespace dp
