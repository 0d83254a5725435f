// The number patterns of the station's displays ("##0.00", "00000", "##0.0%").
#pragma once

#include <string>
#include <string_view>

namespace dp {

// Formats value with pattern: "0" a digit always shown, "#" a digit shown only
// when significant, "." the decimal point, a trailing "%" shows value x 100
// with a percent sign. Rounded to the pattern's decimals, halves away from
// zero on the value's shortest decimal representation (so a single-precision
// 2.675 shows "2.68" with "##0.00"). A pattern of only "#" shows 0 as "".
// Decimal places after the last '0' of the decimals are optional: trailing
// zeros there are dropped ("#0.0###" shows 1.5 as "1.5"). A negative value
// gets a leading "-" unless it rounds to zero. Text around the digits is
// copied as it stands; other characters inside the digits (",") are ignored.
// An empty pattern gives the shortest text. NaN and infinities, which only a
// fault upstream produces, show as "NaN", "Inf" and "-Inf" (they read back
// as 0, never as a plausible quantity).
std::string Format(double value, std::string_view pattern);
// The single-precision overload rounds on the float's own shortest text.
std::string Format(float value, std::string_view pattern);
inline std::string Format(int value, std::string_view pattern) {
  return Format(static_cast<double>(value), pattern);
}

// Shortest decimal text that reads back to the same float / double ("2.675").
std::string ShortestText(float value);
std::string ShortestText(double value);

}  // namespace dp
