// Lenient number reading and whole-number rounding, as every record and entry
// box is read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/val.h"

namespace dp {
namespace {

// Val turns any text into a number by reading as far as the text makes sense, and gives 0 when no
// number starts it; it has no way to report an error. CInt and CLng then bring a double to 16 or
// 32 bits, rounding first and clamping after. Both are checked with tables of input and wanted
// result, plus values at the limits of double.
struct ValCase {
  const char* text;
  double want;
};

TEST(Val, ReadsTheLeadingNumber) {
  // Spaces are skipped even between digits, so "- 1 0" is -10, but a carriage return there ends
  // the number: "12\r3" is 12. An exponent without digits is dropped, as in "1e+", and a comma
  // ends the reading.
  const ValCase cases[] = {
      {"", 0},
      {"                    ", 0},
      {"abc", 0},
      {"12", 12},
      {" 1 2.5", 12.5},
      {"\t-3.25\n", -3.25},
      {"+7", 7},
      {"- 1 0", -10},
      {"1.2.3", 1.2},
      {"1,5", 1},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"+-1", 0},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2.5e+1x", 25},
      {"1 e 2", 100},
      {"1e", 1},
      {"1e+", 1},
      {"1e-x", 1},
      {"3kg", 3},
      {"007.50", 7.5},
      {"0.005", 0.005},
      {"123456789012", 123456789012.0},
      {"12\r3", 12},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0},
      {"0e99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.want) << '"' << c.text << '"';
}

TEST(Val, IsExactAndSurvivesHugeInputs) {
  EXPECT_EQ(Val("0.1"), 0.1);
  EXPECT_EQ(Val("2.675"), 2.675);
  EXPECT_EQ(Val("1.7976931348623157e308"), std::numeric_limits<double>::max());
  EXPECT_EQ(Val("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
  // Many digits: the value is still the correctly rounded one.
  std::string many = "1." + std::string(5000, '0') + "1";
  EXPECT_EQ(Val(many), 1.0);
  std::string big(400, '9');
  EXPECT_EQ(Val(big), HUGE_VAL);
  std::string tiny = "0." + std::string(500, '0') + "1e200";
  // The digits alone stand for 1e-501, below the range of double; the exponent has to be counted
  // in before converting, giving 1e-301.
  EXPECT_DOUBLE_EQ(Val(tiny), 1e-301);
  // Equality cannot tell -0.0 from 0.0, hence the look at the sign bit.
  EXPECT_FALSE(std::signbit(Val("-0")));
}

TEST(Rounding, HalvesGoToEvenAndRangesClamp) {
  struct Case {
    double x;
    int32_t lng;
    int16_t in;
  };
  // 32767.5 rounds to the even 32768, which CLng keeps and CInt clamps to 32767; -32768.5 rounds
  // to -32768 and fits both.
  const Case cases[] = {
      {2.5, 2, 2},
      {3.5, 4, 4},
      {-2.5, -2, -2},
      {-3.5, -4, -4},
      {0.5, 0, 0},
      {1.5, 2, 2},
      {2.4999, 2, 2},
      {2.5001, 3, 3},
      {-0.4, 0, 0},
      {-1.6, -2, -2},
      {32767.4, 32767, 32767},
      {32767.5, 32768, 32767},
      {-32768.5, -32768, -32768},
      {-40000, -40000, -32768},
      {1e12, 2147483647, 32767},
      {-1e12, -2147483647 - 1, -32768},
      {2147483646.5, 2147483646, 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLng(c.x), c.lng) << c.x;
    EXPECT_EQ(CInt(c.x), c.in) << c.x;
  }
  // NaN has no nearest limit and becomes 0, while the infinities clamp like other large values.
  EXPECT_EQ(CInt(std::nan("")), 0);
  EXPECT_EQ(CLng(std::nan("")), 0);
  EXPECT_EQ(CInt(HUGE_VAL), 32767);
  EXPECT_EQ(CLng(-HUGE_VAL), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace dp
