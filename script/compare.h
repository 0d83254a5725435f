// How a scenario's expectations compare what the program shows with what the
// file expects: the operators, numbers against numbers, texts against texts,
// colours by the shade they show, and switches (enabled, visible, focused).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/palette.h"

namespace dp::script {

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Near };

// "==" "!=" "<" "<=" ">" ">=" "~="; nullopt for anything else.
std::optional<Op> ParseOp(std::string_view text);
const char* OpText(Op op);
bool IsOrdering(Op op);  // <, <=, >, >=, ~= need numbers

// A whole text that is a decimal number (blanks around it allowed, an
// optional sign, digits with at most one full stop, an optional exponent).
std::optional<double> StrictNumber(std::string_view text);

// The expected side of a comparison as written in the file.
struct Expected {
  std::string text;
  bool quoted = false;  // "text": compared as text by == and !=
};

// Compares an actual value (as text) with the expected one. Bare values
// compare as numbers when both sides are numbers, otherwise as text; a
// quoted value compares as exact text for == and !=. Ordering operators and
// ~= need numbers on both sides: a side that is not a number fails, and why
// is put in note.
bool CompareValues(std::string_view actual, Op op, const Expected& expected, std::string& note);

// Colours: palette numbers 0..15 or #RRGGBB; a palette colour equals its RGB.
// Only == and != apply.
bool CompareColors(const Color& actual, Op op, const Color& expected);
// "12 (#FF0000)" for a palette colour, "#323C46" for an RGB one.
std::string ColorText(const Color& c);

// Switch values: true/false, 1/0, yes/no, on/off.
std::optional<bool> ParseSwitch(std::string_view text);

// Numbers equal within 1e-4 of the larger magnitude.
bool NearlyEqual(double a, double b);

}  // namespace dp::script
