// Qt's keys in the terms of our window layer: the key code of KeyDown (the
// platform's virtual key numbers, as ui::KeyCode lists them) and the
// character of KeyPress.
#pragma once

#include <QKeyEvent>
#include <string>

namespace dp::gui {

// The KeyDown code of a key, 0 when it has none.
int KeyDownCode(const QKeyEvent& e);

// The KeyPress characters of a key as UTF-8 bytes, one KeyPress each:
// printable text, or the control character of Enter (13), Backspace (8) and
// Escape (27). Empty for keys without a character (arrows, function keys,
// shortcuts with Ctrl or Alt).
std::string KeyPressBytes(const QKeyEvent& e);

}  // namespace dp::gui
