// The key code table of the front-end.
#include "gui/keys.h"
#include "ui/form.h"

namespace dp::gui {

int KeyDownCode(const QKeyEvent& e) {
  const int k = e.key();
  const bool keypad = e.modifiers() & Qt::KeypadModifier;
  // The keypad is tested before the main row because Qt gives both the same key value, differing
  // only in the modifier: a keypad 5 gives 101, the main row's 5 gives 53.
  if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
  // Relies on Qt numbering F1 to F24 consecutively, so F5 gives 116.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return ui::kKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; both give one code, so the direction has to come from
    // the Shift modifier.
    case Qt::Key_Backtab: return ui::kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::kKeyReturn;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return ui::kKeyEscape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return ui::kKeyLeft;
    case Qt::Key_Up: return ui::kKeyUp;
    case Qt::Key_Right: return ui::kKeyRight;
    case Qt::Key_Down: return ui::kKeyDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return ui::kKeyDelete;
    case Qt::Key_NumLock: return 144;
    // Here too one Qt key value stands for two physical keys; 56 is also the code of the main
    // row's 8.
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
  }
}

std::string KeyPressBytes(const QKeyEvent& e) {
  // These keys are decided before the modifier test below, so Ctrl+Enter still gives character 13.
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return std::string(1, static_cast<char>(ui::kKeyReturn));
    case Qt::Key_Backspace: return std::string(1, static_cast<char>(ui::kKeyBack));
    case Qt::Key_Escape: return std::string(1, static_cast<char>(ui::kKeyEscape));
    default: break;
  }
  if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString t = e.text();
  if (t.isEmpty()) return {};
  // A single control character discards the whole text, so a Tab (9) or Delete (127) gives no
  // KeyPress.
  for (QChar ch : t)
    if (ch.unicode() < 32 || ch.unicode() == 127) return {};
  // UTF-8 makes a character outside ASCII several bytes long.
  return t.toStdString();
}

}  // namespace dp::gui
