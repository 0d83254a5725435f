// How every number is read from a record, a caption or an entry box, and how
// it becomes a whole number.
#pragma once

#include <cstdint>
#include <string_view>

namespace dp {

// Lenient decimal parse: blanks, tabs and line feeds are ignored wherever they
// stand; an optional sign, digits, at most one full stop and an optional
// exponent are read; reading stops at the first character that cannot continue
// the number; no leading number gives 0. The full stop is the only decimal
// separator, whatever the locale. Never throws; an overflowing exponent gives
// +-infinity (callers that must not see it limit the value).
double Val(std::string_view text);

// Round to nearest, an exact half to the even neighbour, clamped to the 16-bit
// (CInt) or 32-bit (CLng) range. NaN gives 0.
int16_t CInt(double x);
int32_t CLng(double x);

}  // namespace dp
