// Number patterns of the displays.
#include <gtest/gtest.h>

#include <cmath>

#include "core/format.h"

namespace dp {
namespace {

// Format is checked as a table of value, pattern and wanted text, then on values whose binary form
// lies just off a decimal half. Those come out right because the rounding starts from the shortest
// decimal text, which ShortestText is checked for on its own at the end.
struct Case {
  double value;
  const char* pattern;
  const char* want;
};

TEST(Format, Patterns) {
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A value that rounds to zero loses its
  // sign, as -0.004 does. '#' shows no digit for a zero, so 0.4 under "###" is empty. '%' scales
  // by 100 before rounding: 0.12345 becomes 12.345, then 12.35%.
  const Case cases[] = {
      {12.345, "##0.00", "12.35"},
      {0, "##0.00", "0.00"},
      {0.5, "##0.00", "0.50"},
      {1234.5, "##0.00", "1234.50"},
      {-1.5, "##0.00", "-1.50"},
      {-0.004, "##0.00", "0.00"},
      {-0.005, "##0.00", "-0.01"},
      {0.0005, "###0.000", "0.001"},
      {2.5, "#0", "3"},
      {-2.5, "#0", "-3"},
      {0.4, "##0", "0"},
      {9.999, "##0.00", "10.00"},
      {99.995, "#0.00", "100.00"},
      {1.5, "#0.0###", "1.5"},
      {1.23456, "#0.0###", "1.2346"},
      {2, "#0.0###", "2.0"},
      {1.5, "##0.00#", "1.50"},
      {1.2345, "##0.00#", "1.235"},
      {42, "00000", "00042"},
      {123456, "00000", "123456"},
      {7.6, "00", "08"},
      {0.934, "##0.0%", "93.4%"},
      {0.12345, "##0.00%", "12.35%"},
      {1, "##0.0%", "100.0%"},
      {0, "##", ""},
      {0.4, "###", ""},
      {-0.4, "##", ""},
      {5, "##", "5"},
      {-5, "###", "-5"},
      {1e-9, "##0.00", "0.00"},
      {1e20, "##0", "100000000000000000000"},
      {0.1 + 0.2, "#0.00000000000000000", "0.30000000000000004"},
      {3.14159, "", "3.14159"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(c.value, c.pattern), c.want) << c.value << " " << c.pattern;
}

TEST(Format, RoundsOnTheShortestDecimalText) {
  // The float 2.675f is 2.67499995... in binary; shown as the operator typed it.
  EXPECT_EQ(Format(2.675f, "##0.00"), "2.68");
  EXPECT_EQ(Format(1.005f, "##0.00"), "1.01");
  // 0.125 is an exact half even in binary, so this shows the direction of the rounding: 0.13, not
  // the even 0.12.
  EXPECT_EQ(Format(0.125f, "##0.00"), "0.13");
  EXPECT_EQ(Format(1.15, "#0.0"), "1.2");
  EXPECT_EQ(Format(-2.675f, "##0.00"), "-2.68");
  EXPECT_EQ(Format(0.0935f, "##0.0%"), "9.4%");
  EXPECT_EQ(Format(3, "00"), "03");
}

TEST(Format, NonFiniteValuesShowAsText) {
  EXPECT_EQ(Format(std::nan(""), "##0.00"), "NaN");
  EXPECT_EQ(Format(HUGE_VAL, "##0.00"), "Inf");
  EXPECT_EQ(Format(-HUGE_VALF, "##0.00"), "-Inf");
}

TEST(ShortestText, RoundTrips) {
  EXPECT_EQ(ShortestText(2.675f), "2.675");
  EXPECT_EQ(ShortestText(0.1), "0.1");
  // Widening keeps the binary value but asks for the shortest text among doubles, so the float's
  // error shows. A float must reach the call as a float.
  EXPECT_EQ(ShortestText(static_cast<double>(2.675f)), "2.674999952316284");
  EXPECT_EQ(ShortestText(100.0f), "100");
  EXPECT_EQ(ShortestText(1e21), "1e+21");
}

}  // namespace
}  // namespace dp
