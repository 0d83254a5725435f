// The keyboard of the entry boxes Text1(0..9): overwrite mode, Enter to the
// next box (the last box to the start button), Up to the box before.
#include "app/qxadwb.h"

namespace dp::app {

void QXADWb::Text1_GotFocus(int index) {
  ui::Control& box = Text1(index);
  FocusText = box.Text();
  box.SetMaxLength(0);
  box.SetSelStart(0);
}

void QXADWb::Text1_KeyDown(int index, int& keyCode) {
  if (keyCode == ui::kKeyUp && index > 0) Text1(index - 1).SetFocus();
}

void QXADWb::Text1_KeyPress(int index, int& keyAscii) {
  // Every key first selects the character under the cursor, so typing
  // replaces it.
  Text1(index).SetSelLength(1);
  if (keyAscii != ui::kKeyReturn) return;
  if (index <= 8) {
    Text1(index + 1).SetFocus();
  } else if (Command1(1).Enabled()) {
    Command1(1).SetFocus();
  }
}

}  // namespace dp::app
