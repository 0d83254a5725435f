// Fuzz target of the number reading and display: Val, CInt/CLng and Format
// must take any text without a fault, and keep their promises on it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/format.h"
#include "core/val.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool AllBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n') return false;
  return true;
}

constexpr const char* kPatterns[] = {"##0.00",  "###0.000", "#0.0###", "00000", "##0.00%", "##0.0%",
                                     "##0.00#", "#0",       "##0",     "##",    "###"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const double v = dp::Val(text);
  Check(!std::isnan(v));
  if (AllBlank(text)) Check(v == 0.0);

  const int16_t i16 = dp::CInt(v);
  const int32_t i32 = dp::CLng(v);
  if (std::fabs(v) < 32767) Check(std::fabs(i16 - v) <= 0.5);
  if (std::fabs(v) < 2147483647.0) Check(std::fabs(i32 - v) <= 0.5);

  if (std::isfinite(v)) {
    // The shortest text reads back to the same value.
    Check(dp::Val(dp::ShortestText(v)) == v);
    // A display with two decimals reads back within half a hundredth.
    const double back = dp::Val(dp::Format(v, "##0.00"));
    Check(std::fabs(back - v) <= 0.005 + std::fabs(v) * 1e-15);
  }
  for (const char* p : kPatterns) {
    (void)dp::Format(v, p);
    (void)dp::Format(static_cast<float>(v), p);
  }
  // The input's tail as a pattern of its own (bounded, a pattern is short).
  std::string_view pattern = text.substr(size / 2, 64);
  (void)dp::Format(v, pattern);
  (void)dp::Format(static_cast<float>(v), pattern);
  return 0;
}
