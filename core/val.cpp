// The lenient number reading every record, caption and entry box goes
// through, and the rounding to whole numbers that follows it.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/val.h"

namespace dp {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this are saturated: no double reaches 10^20000, and the
// digit count of any input fits comfortably beside it in an int64.
constexpr int64_t kExpLimit = 1'000'000'000;

}  // namespace

double Val(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  auto skip = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };

  skip();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // Significant digits without leading zeros, and where the decimal point
  // stands relative to them (pointPos digits lie before it).
  std::string digits;
  int64_t pointPos = 0;
  bool anyDigit = false, seenPoint = false;
  for (;;) {
    skip();
    if (i >= n) break;
    char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (!digits.empty() || c != '0') digits.push_back(c);
      if (!seenPoint && !digits.empty()) ++pointPos;
      if (seenPoint && digits.empty()) --pointPos;  // a zero right after the point
      ++i;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      ++i;
    } else {
      break;
    }
  }
  if (!anyDigit || digits.empty()) return 0.0;

  // Exponent: only taken when at least one digit follows the E and its sign.
  int64_t exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    auto skipJ = [&] {
      while (j < n && IsBlank(text[j])) ++j;
    };
    skipJ();
    bool expNeg = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      expNeg = text[j] == '-';
      ++j;
    }
    bool expDigit = false;
    for (;;) {
      skipJ();
      if (j >= n || !IsDigit(text[j])) break;
      expDigit = true;
      if (exponent < kExpLimit) exponent = exponent * 10 + (text[j] - '0');
      ++j;
    }
    if (expDigit)
      exponent = expNeg ? -exponent : exponent;
    else
      exponent = 0;
  }

  // Decimal exponent of the first significant digit, as in 0.d1d2... x 10^mag.
  const int64_t magnitude = pointPos + exponent;
  if (magnitude > 400) return negative ? -HUGE_VAL : HUGE_VAL;
  if (magnitude < -400) return 0.0;

  // Normalised text "0.<digits>e<magnitude>" for the exact conversion.
  std::string norm;
  norm.reserve(digits.size() + 24);
  norm += "0.";
  norm += digits;
  norm += 'e';
  norm += std::to_string(magnitude);
  double value = 0.0;
  auto r = std::from_chars(norm.data(), norm.data() + norm.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc()) {
    value = 0.0;
  }
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}

namespace {

template <class I>
I RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
  if (x <= lo) return std::numeric_limits<I>::min();
  if (x >= hi) return std::numeric_limits<I>::max();
  double f = std::floor(x);
  double diff = x - f;  // exact for |x| within the integer ranges
  if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
  if (f < lo) return std::numeric_limits<I>::min();
  if (f > hi) return std::numeric_limits<I>::max();
  return static_cast<I>(f);
}

}  // namespace

int16_t CInt(double x) { return RoundHalfEven<int16_t>(x); }
int32_t CLng(double x) { return RoundHalfEven<int32_t>(x); }

}  // namespace dp
