// How the recipe entry reads numbers from its boxes and labels and shows the
// stored values: the lenient parse into single precision, whole numbers,
// trimming, and stored values that cannot be shown as numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dp::recipe {

// Text without leading and trailing spaces.
std::string Trimmed(std::string_view text);
// The lenient numeric value of a text, as a single.
float SingleOf(std::string_view text);
// The lenient numeric value as a 16-bit whole number (halves to even).
int16_t WholeOf(std::string_view text);
// A stored single with a number pattern. A value that is not a number (a
// damaged record) shows as an empty text, which reads back as 0.
std::string ShowSingle(float value, std::string_view pattern);
// A stored text field (the station's code page) as the windows show it.
std::string ShowStoredText(std::string_view bytes);

}  // namespace dp::recipe
