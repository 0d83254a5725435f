// The program's sense of time. Everything asks the one installed Clock, so the
// same code runs on the wall clock or on a virtual clock that only moves when
// the event loop (or a test) advances it.
#pragma once

#include <cstdint>
#include <string>

namespace dp {

// A local calendar date and time, as the station's PC shows it.
struct DateTime {
  int year = 2026, month = 1, day = 5;
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
  std::string DateText() const;  // "YYYY-MM-DD"
  std::string TimeText() const;  // "HH:MM:SS"
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a monotonic scale; all scheduling and waits use this.
  virtual double Monotonic() const = 0;
  // Local date and time of day.
  virtual DateTime Now() const = 0;
  virtual bool IsVirtual() const = 0;
};

// The PC's own clock.
class RealClock final : public Clock {
 public:
  double Monotonic() const override;
  DateTime Now() const override;
  bool IsVirtual() const override { return false; }
};

// A clock for tests and scenarios: starts at a chosen local date and time and
// moves only through AdvanceTo / AdvanceBy. Days, months and years roll over
// as on a calendar, so midnight crossings can be run on demand.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(DateTime start = {});
  double Monotonic() const override { return t_; }
  DateTime Now() const override;
  bool IsVirtual() const override { return true; }
  void AdvanceTo(double t) {
    if (t > t_) t_ = t;
  }
  void AdvanceBy(double dt) { AdvanceTo(t_ + dt); }
  // Re-bases the calendar (used by the scenario command `clock`).
  void SetStart(DateTime start);

 private:
  int64_t startDays_ = 0;   // days since 1970-01-01 of the start date
  double startSecond_ = 0;  // seconds since midnight at Monotonic() == 0
  double t_ = 0;
};

// The installed clock (a RealClock until something installs another).
Clock& TheClock();
void InstallClock(Clock* clock);  // nullptr restores the real clock

// Time of day in single-precision seconds since midnight, from TheClock().
float TimeOfDay();
// Current local date and time, from TheClock().
DateTime CurrentDateTime();
// Seconds from the time of day `since` to `now`, across midnight: a negative
// difference becomes 86400 - since + now (single precision, as the station
// measures time).
inline float SecondsSince(float now, float since) {
  float e = now - since;
  if (e < 0) e = 86400 - since + now;
  return e;
}

// Calendar helpers (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(int64_t z, int& y, int& m, int& d);
// Parses "YYYY-MM-DD HH:MM:SS"; false on a malformed text.
bool ParseDateTime(const std::string& text, DateTime& out);

}  // namespace dp
