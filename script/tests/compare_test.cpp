// Comparison rules: numbers, texts, colours and switches.
#include <gtest/gtest.h>

#include "script/compare.h"

namespace dp::script {
namespace {

// A text is a number when all of it, apart from surrounding blanks, reads as one. A unit after the
// digits, a second dot or a second sign gives no value instead of a partly read one.
TEST(Comparison, StrictNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12.0},  {" -3.5 ", -3.5}, {"+2", 2.0}, {".5", 0.5},      {"1e3", 1000.0},
      {"", {}},      {"12 kg", {}},    {"inf", {}}, {"nan", {}},      {"0x10", {}},
      {"1.2.3", {}}, {"-", {}},        {"--1", {}}, {"100.0", 100.0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrictNumber(c.text), c.value) << c.text;
}

TEST(Comparison, ValuesByOperator) {
  struct Case {
    const char* actual;
    const char* op;
    const char* expected;
    bool quoted;
    bool holds;
  } cases[] = {
      {"12.50", "==", "12.5", false, true},  // numbers compare as numbers
      {"12.50", "==", "12.5", true, false},  // a quoted value is exact text
      {"12.50", "==", "12.50", true, true},
      {"abc", "==", "abc", false, true},
      {"abc", "!=", "abd", false, true},
      {"", "==", "", true, true},
      {"0", "==", "", true, false},
      {"3", "<", "4", false, true},
      {"4", "<=", "4", false, true},
      {"5", ">", "4", false, true},
      {"4", ">=", "5", false, false},
      {"10", ">", "9", true, true},           // ordering is numeric even when quoted
      {"100.004", "~=", "100", false, true},  // within 1e-4 relative
      {"100.02", "~=", "100", false, false},
      {"0", "~=", "0", false, true},
      {"1e-9", "~=", "0", false, false},
      {"-2", "~=", "-2.0001", false, true},
      {"abc", "<", "4", false, false},  // not a number: fails
  };
  // The operator is dereferenced unchecked, so op must be a spelling that ParseOp knows. For ~=
  // the allowance scales with the values: 100.004 is off by a share of 4e-5 and holds, while
  // 100.02 is off by 2e-4 and does not. Near 0 the allowance shrinks too, so 1e-9 does not match
  // 0.
  for (const auto& c : cases) {
    std::string note;
    EXPECT_EQ(CompareValues(c.actual, *ParseOp(c.op), Expected{c.expected, c.quoted}, note),
              c.holds)
        << c.actual << " " << c.op << " " << c.expected;
  }
  std::string note;
  EXPECT_FALSE(CompareValues("abc", Op::Lt, Expected{"4", false}, note));
  EXPECT_EQ(note, "the actual value is not a number");
}

// A palette colour and an RGB colour are equal when they show the same shade, so 12 equals #FF0000
// from either side and != between them fails. The text form keeps the palette number when there is
// one.
TEST(Comparison, ColoursByShade) {
  Color red = Color::Palette(12);
  EXPECT_TRUE(CompareColors(red, Op::Eq, *Color::Parse("12")));
  EXPECT_TRUE(CompareColors(red, Op::Eq, *Color::Parse("#FF0000")));
  EXPECT_TRUE(CompareColors(Color::Rgb(255, 0, 0), Op::Eq, red));
  EXPECT_TRUE(CompareColors(red, Op::Ne, *Color::Parse("4")));
  EXPECT_FALSE(CompareColors(red, Op::Ne, *Color::Parse("#ff0000")));
  EXPECT_EQ(ColorText(red), "12 (#FF0000)");
  EXPECT_EQ(ColorText(Color::Rgb(50, 60, 70)), "#323C46");
}

TEST(Comparison, OperatorsAndSwitches) {
  for (const char* op : {"==", "!=", "<", "<=", ">", ">=", "~="})
    EXPECT_STREQ(OpText(*ParseOp(op)), op);
  // A near miss such as a lone = gives no operator, which lets the parser report the line as
  // malformed.
  EXPECT_FALSE(ParseOp("="));
  EXPECT_FALSE(ParseOp("=>"));
  EXPECT_EQ(ParseSwitch("true"), true);
  EXPECT_EQ(ParseSwitch("0"), false);
  EXPECT_EQ(ParseSwitch("off"), false);
  EXPECT_FALSE(ParseSwitch("maybe"));
}

}  // namespace
}  // namespace dp::script
