// One line of a frame trace, as a field engineer reads it: the time of day in
// seconds with three decimals, ">" for sent or "<" for received, and the
// characters with control characters by name (<STX>, <ETX>, <CR> ...) and
// those from 127 up in hexadecimal (<7F>).
#pragma once

#include <string>
#include <string_view>

namespace dp::sim {

std::string TraceText(std::string_view chars);
std::string TraceLine(double timeOfDay, char direction, std::string_view chars);
// Seconds since local midnight, from the wall clock.
double WallTimeOfDay();

}  // namespace dp::sim
