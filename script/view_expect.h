// Expectations on what a window shows beyond its controls' texts and
// colours: a form's position, size, background, caption and whether it
// stays above the others (`w300.left`, `QXADWb.backcolor`, `w300.topmost`),
// a control's position, size and timer interval (`QXADWb.Timer2.interval`),
// and a picture box's drawing (`QXADWb.Picture1.drawing`, the number of
// drawing operations since it was last cleared, and
// `QXADWb.Picture1.box(10).height`, a side of the last filled box drawn in
// colour 10).
#pragma once

#include <string>
#include <vector>

#include "script/command.h"
#include "script/tokens.h"

namespace dp::script {

enum class ViewParse { NotMine, Parsed, Malformed };

// The names the view's grammar knows: a form's properties (FORM.PROP), a
// control's (FORM.CONTROL(i).PROP) and the sides of a drawn box.
const std::vector<std::string>& ViewFormProperties();
const std::vector<std::string>& ViewControlProperties();
const std::vector<std::string>& ViewBoxSides();

// An `expect` or `wait until ... within` line whose expectation names such
// a property. NotMine for any other line (the caller keeps its own error).
ViewParse ParseViewCommand(const std::vector<Token>& tokens, Command& c, std::string& error);

}  // namespace dp::script
