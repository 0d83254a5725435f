// Number patterns of the station's displays. Rounding works on the decimal
// digits of the value's shortest text, so a stored 2.675 shows as 2.68 and not
// as the binary 2.67499...
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "core/format.h"

namespace dp {

namespace {

// A finite value as significant digits and the position of the decimal point
// (pointPos digits stand before it; it may be <= 0 or beyond the digits).
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  int pointPos = 0;
};

template <class T>
Decimal ToDecimal(T value) {
  Decimal d;
  d.negative = std::signbit(value);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string_view s(buf, r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf) : 0);
  size_t e = s.find('e');
  if (e == std::string_view::npos) return d;
  for (char c : s.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  int exp10 = std::atoi(std::string(s.substr(e + 1)).c_str());
  d.pointPos = exp10 + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.pointPos = 0;
  return d;
}

// Rounds to `decimals` places, half away from zero.
void RoundTo(Decimal& d, int decimals) {
  long keep = static_cast<long>(d.pointPos) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    size_t k = d.digits.size();
    while (k > 0 && d.digits[k - 1] == '9') {
      d.digits[k - 1] = '0';
      --k;
    }
    if (k == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    } else {
      ++d.digits[k - 1];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// What a pattern asks for.
struct Pattern {
  std::string prefix, suffix;  // literal text around the digits
  int minInt = 0;              // integer digits always shown ("00000": 5, "##0": 1)
  bool hasPoint = false;
  int mandatoryDecimals = 0;  // decimals up to the last '0' after the point
  int decimals = 0;           // all decimal places ('0' and '#')
  int percent = 0;            // number of '%' signs (each multiplies by 100)
  bool hasDigits = false;
};

bool IsPlaceholder(char c) { return c == '#' || c == '0' || c == '.'; }

Pattern ParsePattern(std::string_view p) {
  Pattern pat;
  size_t first = p.size(), last = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    if (IsPlaceholder(p[i])) {
      if (first == p.size()) first = i;
      last = i;
    }
  }
  for (char c : p)
    if (c == '%') ++pat.percent;
  if (first == p.size()) {
    pat.prefix = std::string(p);
    return pat;
  }
  pat.prefix = std::string(p.substr(0, first));
  pat.suffix = std::string(p.substr(last + 1));
  bool afterPoint = false;
  bool zeroSeen = false;
  int intFromZero = 0;
  for (size_t i = first; i <= last; ++i) {
    char c = p[i];
    if (c == '.') {
      if (!afterPoint) afterPoint = pat.hasPoint = true;
      continue;
    }
    if (c != '#' && c != '0') continue;  // stray characters inside the digits are ignored
    pat.hasDigits = true;
    if (!afterPoint) {
      if (c == '0') zeroSeen = true;
      if (zeroSeen) ++intFromZero;
    } else {
      ++pat.decimals;
      if (c == '0') pat.mandatoryDecimals = pat.decimals;
    }
  }
  pat.minInt = intFromZero;
  return pat;
}

std::string FormatDecimal(Decimal d, const Pattern& pat) {
  if (!pat.hasDigits && !pat.hasPoint) return pat.prefix;  // no digits asked for
  d.pointPos += 2 * pat.percent;
  RoundTo(d, pat.decimals);
  const bool zero = d.digits.empty();
  auto digitAt = [&](long idx) -> char {
    if (idx < 0 || idx >= static_cast<long>(d.digits.size())) return '0';
    return d.digits[static_cast<size_t>(idx)];
  };

  std::string intPart;
  for (long i = 0; i < d.pointPos; ++i) intPart.push_back(digitAt(i));
  size_t nz = 0;
  while (nz < intPart.size() && intPart[nz] == '0') ++nz;
  intPart.erase(0, nz);
  if (static_cast<int>(intPart.size()) < pat.minInt)
    intPart.insert(0, static_cast<size_t>(pat.minInt) - intPart.size(), '0');

  std::string frac;
  for (int j = 0; j < pat.decimals; ++j) frac.push_back(digitAt(static_cast<long>(d.pointPos) + j));
  while (static_cast<int>(frac.size()) > pat.mandatoryDecimals && frac.back() == '0')
    frac.pop_back();

  std::string out;
  if (d.negative && !zero) out.push_back('-');
  out += pat.prefix;
  out += intPart;
  if (!frac.empty()) {
    out.push_back('.');
    out += frac;
  }
  out += pat.suffix;
  if (intPart.empty() && frac.empty()) {
    // An all-'#' pattern shows nothing for zero (the sign is dropped above).
    return pat.prefix + pat.suffix;
  }
  return out;
}

// Infinite and undefined values (a division by zero upstream) show as a text
// that no operator reads as a quantity and that reads back as 0.
template <class T>
std::optional<std::string> NonFinite(T value) {
  if (std::isnan(value)) return std::string("NaN");
  if (std::isinf(value)) return std::string(value < 0 ? "-Inf" : "Inf");
  return std::nullopt;
}

template <class T>
std::string FormatAny(T value, std::string_view pattern) {
  if (auto s = NonFinite(value)) return *s;
  if (pattern.empty()) return ShortestText(value);
  return FormatDecimal(ToDecimal(value), ParsePattern(pattern));
}

template <class T>
std::string Shortest(T value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

}  // namespace

std::string Format(double value, std::string_view pattern) { return FormatAny(value, pattern); }
std::string Format(float value, std::string_view pattern) { return FormatAny(value, pattern); }

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

}  // namespace dp
