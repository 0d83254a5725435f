// Rendering of traced frames.
#include "sim/trace_text.h"

#include <cstdio>
#include <ctime>

namespace dp::sim {

std::string TraceText(std::string_view chars) {
  static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                         "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                         "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                         "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  std::string out;
  for (char ch : chars) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20) {
      out += '<';
      out += kNames[c];
      out += '>';
    } else if (c >= 0x7F) {
      char b[8];
      std::snprintf(b, sizeof b, "<%02X>", c);
      out += b;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string TraceLine(double timeOfDay, char direction, std::string_view chars) {
  char head[32];
  std::snprintf(head, sizeof head, "%.3f %c ", timeOfDay, direction);
  return head + TraceText(chars);
}

double WallTimeOfDay() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

}  // namespace dp::sim
