// How every subsystem reads numbers out of captions and boxes and shows
// stored singles: blanks trimmed, the lenient parse into single precision or
// a whole number, and a pattern that never shows a damaged value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dp {

// Text without the spaces around it (other white space is kept).
std::string_view TrimSpaces(std::string_view text);
std::string Trimmed(std::string_view text);
// Text without the spaces and tabs around it (typed settings, lists).
std::string_view TrimBlanks(std::string_view text);
// The lenient numeric value of a text, as a single.
float SingleOf(std::string_view text);
// The lenient numeric value as a 16-bit whole number (halves to even).
int16_t WholeOf(std::string_view text);
// A stored single with a number pattern. A value that is not a number (a
// damaged record) shows as an empty text, which reads back as 0.
std::string ShowSingle(float value, std::string_view pattern);

}  // namespace dp
