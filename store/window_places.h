// Where the operator left each window: its size and position on the screen
// it was on, kept in the [windows] table of the program's settings file
// ("C:\KORTEXE\QXDAT\dyeprep.toml") so the station opens as it was left.
//
//   [windows]
//   QXADWb = { screen = "1920x1080", left = 0, top = 0, width = 1821, height = 1080, maximized =
//   false }
//
// Pixels of that screen; a place saved on a screen of another size is not
// used. Saving rewrites only that window's line: the engineer's other
// settings and comments stay as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dp::store {

struct WindowPlace {
  std::string screen;  // "WIDTHxHEIGHT" of the screen
  int left = 0, top = 0, width = 0, height = 0;
  bool maximized = false;
};

// The place saved for a window, if any (a missing or damaged file: none).
std::optional<WindowPlace> ReadWindowPlace(std::string_view window);
// Saves it; false with error set when the file cannot be read, is damaged
// (never overwritten) or cannot be written.
bool SaveWindowPlace(std::string_view window, const WindowPlace& place, std::string& error);

}  // namespace dp::store
