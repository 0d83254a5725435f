// Comparison rules of the scenario expectations.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "script/compare.h"

namespace dp::script {

std::optional<Op> ParseOp(std::string_view t) {
  if (t == "==") return Op::Eq;
  if (t == "!=") return Op::Ne;
  if (t == "<") return Op::Lt;
  if (t == "<=") return Op::Le;
  if (t == ">") return Op::Gt;
  if (t == ">=") return Op::Ge;
  if (t == "~=") return Op::Near;
  return std::nullopt;
}

const char* OpText(Op op) {
  switch (op) {
    case Op::Eq: return "==";
    case Op::Ne: return "!=";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Near: return "~=";
  }
  return "?";
}

// Near counts as an ordering here, so ~= needs a number on both sides and never falls back to
// comparing text.
bool IsOrdering(Op op) { return op != Op::Eq && op != Op::Ne; }

// The whole text must be one number, apart from spaces and tabs around it: " +12.5 " gives 12.5,
// while "12 mm" and "" give nothing.
std::optional<double> StrictNumber(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  std::string_view body = s;
  if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
  // Digits or a full stop must open the number: no "inf", "nan" or hex.
  if (body.empty() ||
      !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
    return std::nullopt;
  // from_chars takes a leading minus but not a plus. The check above has already refused a second
  // sign, as in "+-5".
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // A number out of double's range, such as 1e999, is refused like trailing text.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

bool NearlyEqual(double a, double b) {
  if (a == b) return true;
  double scale = std::max(std::fabs(a), std::fabs(b));
  // The tolerance grows with the larger magnitude: 10000 and 10001 differ by 1, within 1.0001, so
  // they match. Zero matches only zero.
  return std::fabs(a - b) <= 1e-4 * scale;
}

namespace {

bool Ordered(double a, Op op, double b) {
  switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    case Op::Near: return NearlyEqual(a, b);
  }
  return false;
}

}  // namespace

bool CompareValues(std::string_view actual, Op op, const Expected& expected, std::string& note) {
  note.clear();
  // Quotes force a character comparison for == and !=: actual 5 equals an unquoted 5.0 but not a
  // quoted one. Ordering operators ignore the quotes.
  if (!IsOrdering(op) && expected.quoted) {
    bool same = actual == expected.text;
    return op == Op::Eq ? same : !same;
  }
  auto a = StrictNumber(actual);
  auto b = StrictNumber(expected.text);
  if (a && b) return Ordered(*a, op, *b);
  if (IsOrdering(op)) {
    // Only this case fills note; an ordinary mismatch returns false with note empty. If neither
    // side is a number, the actual value is named.
    note = !a ? "the actual value is not a number" : "the expected value is not a number";
    return false;
  }
  bool same = actual == expected.text;
  return op == Op::Eq ? same : !same;
}

// Every operator except != is treated as equality.
bool CompareColors(const Color& actual, Op op, const Color& expected) {
  bool same = actual.SameShade(expected);
  return op == Op::Ne ? !same : same;
}

std::string ColorText(const Color& c) {
  if (!c.IsPalette()) return c.ToText();
  // The top channel is shifted down without a mask, so ToRgb must leave the bits above 23 clear.
  return c.ToText() + " (" +
         Color::Rgb(static_cast<int>(c.ToRgb() >> 16), static_cast<int>((c.ToRgb() >> 8) & 255),
                    static_cast<int>(c.ToRgb() & 255))
             .ToText() +
         ")";
}

// Matching is case-sensitive, and an unknown word gives nullopt rather than false.
std::optional<bool> ParseSwitch(std::string_view t) {
  if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
  if (t == "false" || t == "0" || t == "no" || t == "off") return false;
  return std::nullopt;
}

}  // namespace dp::script
