// Declarative form descriptions, in the spirit of a form file: a form's
// caption, size and colours and its controls with their positions, sizes and
// built-in captions are data (TOML text embedded in the program), not code.
//
//   [form]
//   caption = "..."   width = 15000   height = 11300   backcolor = 7
//
//   [[control]]                     # one control, or a whole array
//   kind = "label"                  # label | textbox | button | picture | timer | frame
//   name = "Label4"
//   index = 47                      # first index (omit for a lone control)
//   count = 10                      # array of 10: indexes index..index+9
//   columns = 5   dx = 900  dy = 400  # laid out in a grid, left to right
//   step = 10                       # indexes index, index+10, ... (a column
//                                   # of a table numbered row by row)
//   left = 120  top = 300  width = 800  height = 360
//   caption = "Auto"                # or captions = ["a", "b", ...] per element
//   backcolor = 0   forecolor = 15  # palette numbers or "#RRGGBB"
//   fontsize = 12   bold = true   align = "center"
//   maxlength = 10  passwordchar = "*"  interval = 30  enabled = false
//   visible = true  tabindex = 3
//   wordwrap = true                 # a label's caption wraps at its spaces
//   scalewidth = 975  scaleheight = 10545  # a picture's drawing units
//                                   # across and down the box (default: twips)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/palette.h"
#include "ui/control.h"

namespace dp::ui {

struct ControlDesc {
  ControlKind kind = ControlKind::Label;
  std::string name;
  int index = 0;
  bool inArray = false;
  int left = 0, top = 0, width = 1200, height = 300;
  std::string caption;
  std::optional<Color> back, fore;
  int fontSize = 9;
  bool bold = false;
  Align align = Align::Left;
  int maxLength = 0;
  char passwordChar = 0;
  int interval = 0;
  bool enabled = true;
  bool visible = true;
  int tabIndex = 0;
  bool wordWrap = false;
  int scaleWidth = 0, scaleHeight = 0;  // 0: the box's own twips
};

struct FormDesc {
  std::string caption;
  int width = 6000, height = 4000;
  Color back = Color::Palette(7);
  std::vector<ControlDesc> controls;  // arrays already expanded
};

// Parses a description; throws std::runtime_error naming the fault (a form
// description is part of the program, so a bad one is a build-time fault
// caught by the tests).
FormDesc ParseFormDesc(std::string_view toml, std::string_view sourceName);

}  // namespace dp::ui
