// The entry-box keyboard of the windows.
#include "app/qxadwb.h"
#include "store/captions.h"
#include "ui/control.h"
#include "ui/form.h"
#include "windows/qxadx_common.h"

namespace dp::windows {

// Dropping the length limit and putting the cursor at the start means that the one-character
// selection EntryBoxKeyPress makes begins at the first character.
void EntryBoxGotFocus(ui::Control& box) {
  box.SetMaxLength(0);
  box.SetSelStart(0);
}

bool EntryBoxKeyPress(ui::Control& box, int keyAscii) {
  box.SetSelLength(1);
  return keyAscii == ui::kKeyReturn;
}

int CharacterCount(std::string_view text) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such as
  // C3 A9 counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

KeptSolutionRecord::KeptSolutionRecord() : kept_(SolutionRecord) {}

KeptSolutionRecord::~KeptSolutionRecord() {
  if (!keepNew_) SolutionRecord = kept_;
}

void KeptSolutionRecord::KeepIfChosen(int16_t bottle) {
  keepNew_ = app::MainWindowExists() && app::MainWindow().SelectedBottle == bottle;
}

}  // namespace dp::windows
