// The main window's caption routine pvbvb: decides the language (at load and
// after a language click) and puts the texts of the caption file on the
// window's controls. Without a caption file the built-in captions stay.
#include "app/apply_captions.h"
#include "app/qxadwb.h"
#include "store/captions.h"

namespace dp::app {

void QXADWb::pvbvb() {
  // Steps 1..4: the language decision; a language file that cannot be used
  // stops the routine, the built-in captions stay.
  if (!DecideLanguage(LanguageChoice, LanguageRequest)) return;
  // Step 5: the captions of the current language.
  ApplyCaptions(*this, QXADWbCaptions);
  // The captions of the balances' read-error counts (records of this
  // program; blank keeps the built-in text).
  for (int i = 0; i < 2; ++i) {
    readErrorsCaption_[i] = CaptionOr(kReadErrorsCaptionRecord[i], kReadErrorsText[i]);
  }
}

}  // namespace dp::app
