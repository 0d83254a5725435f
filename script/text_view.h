// A compact text picture of a form for a terminal: its visible labels, text
// boxes and buttons, row by row from the top, each row left to right. Labels
// show their caption, text boxes their text in [brackets] (masked input as
// stars), buttons their caption in <angle brackets>. Used by the scenario's
// `show` and at the end of a headless run.
#pragma once

#include <string>

namespace dp::ui {
class Form;
}

namespace dp::script {

std::string RenderFormText(const ui::Form& form);

}  // namespace dp::script
