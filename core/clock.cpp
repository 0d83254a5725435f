// Real and virtual clocks, and the calendar arithmetic they share.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/clock.h"

namespace dp {

std::string DateTime::DateText() const {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", year, month, day);
  return b;
}

std::string DateTime::TimeText() const {
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", hour, minute, second);
  return b;
}

// Counts days from 1970-01-01, with years starting in March so that the leap day comes last.
// 2026-03-09 gives era 5, yoe 26, doy 8 and doe 9504, hence 730485 + 9504 - 719468 = 20521.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Rounds down for negative days too, which keeps doe within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool ParseDateTime(const std::string& text, DateTime& out) {
  DateTime t;
  char tail = 0;
  // The extra %c catches trailing text: it makes the count 7, so exactly 6 means nothing follows
  // the seconds.
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour,
                      &t.minute, &t.second, &tail);
  if (n != 6) return false;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  int y, m, d;
  // A day the month lacks comes back changed: 2026-02-30 returns as 2026-03-02. out is written
  // only after this check.
  CivilFromDays(DaysFromCivil(t.year, t.month, t.day), y, m, d);
  if (y != t.year || m != t.month || d != t.day) return false;  // 2026-02-30
  out = t;
  return true;
}

double RealClock::Monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

DateTime RealClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t tt = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&tt, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.millisecond =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return d;
}

VirtualClock::VirtualClock(DateTime start) { SetStart(start); }

void VirtualClock::SetStart(DateTime start) {
  startDays_ = DaysFromCivil(start.year, start.month, start.day);
  // Taking off t_ makes Now() give start at this moment, without moving the elapsed time.
  startSecond_ =
      start.hour * 3600.0 + start.minute * 60.0 + start.second + start.millisecond / 1000.0 - t_;
}

DateTime VirtualClock::Now() const {
  double s = startSecond_ + t_;
  // floor also handles a negative s: -60 gives day -1 and second 86340, which is 23:59 of the day
  // before.
  double dayOff = std::floor(s / 86400.0);
  double sod = s - dayOff * 86400.0;
  DateTime d;
  CivilFromDays(startDays_ + static_cast<int64_t>(dayOff), d.year, d.month, d.day);
  // The small addition keeps a value just under a whole millisecond, through rounding, from losing
  // one; the limit below then keeps the hour at 23.
  int64_t ms = static_cast<int64_t>(std::floor(sod * 1000.0 + 1e-6));
  if (ms >= 86400000) ms = 86399999;
  d.hour = static_cast<int>(ms / 3600000);
  d.minute = static_cast<int>(ms / 60000 % 60);
  d.second = static_cast<int>(ms / 1000 % 60);
  d.millisecond = static_cast<int>(ms % 1000);
  return d;
}

namespace {
RealClock gReal;
Clock* gClock = &gReal;
}  // namespace

Clock& TheClock() { return *gClock; }
// Only the pointer is kept, so the clock must outlive its use; null brings back the real one.
void InstallClock(Clock* clock) { gClock = clock ? clock : &gReal; }

float TimeOfDay() {
  DateTime d = gClock->Now();
  double s = d.hour * 3600.0 + d.minute * 60.0 + d.second + d.millisecond / 1000.0;
  // Late in the day a float has steps of 1/128 second, so single milliseconds are lost.
  return static_cast<float>(s);
}

DateTime CurrentDateTime() { return gClock->Now(); }

}  // namespace dp
