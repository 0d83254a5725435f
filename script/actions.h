// The operator's hands in a scenario: clicks, focus changes, typing, keys,
// pasting and closing a window, delivered to the program the way the window
// toolkit would deliver them. Input the operator could not give (a control of
// a hidden window, one behind a modal window, a disabled button) is refused
// with a message saying why, instead of reaching the program.
#pragma once

#include <string>

#include "script/command.h"

namespace dp::script {

// Runs one input command (click, focus, type, key, set ...text, close).
// False with error set when the input cannot be given.
bool DeliverInput(const Command& c, std::string& error);

}  // namespace dp::script
