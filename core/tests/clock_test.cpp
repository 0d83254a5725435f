// The virtual clock's calendar and the single-precision time of day.
#include <gtest/gtest.h>

#include "core/clock.h"

namespace dp {
namespace {

// The tests move a VirtualClock by hand and compare the date and time it then shows. TimeOfDay and
// CurrentDateTime take no clock argument, so their test first installs its own through this guard.
// The guard must be declared after the clock: it is then destroyed first, and no pointer to a dead
// local stays installed.
struct ClockInstall {
  explicit ClockInstall(VirtualClock& c) { InstallClock(&c); }
  ~ClockInstall() { InstallClock(nullptr); }
};

TEST(VirtualClock, RollsOverMidnightMonthAndYear) {
  struct Case {
    DateTime start;
    double advance;
    const char* date;
    const char* time;
  };
  // 2026 has no 29 February and 2028 has, so the same start and 120 s end on different days. The
  // last row adds three days and 61 s, so 12:00:00 becomes 12:01:01.
  const Case cases[] = {
      {{2026, 1, 5, 23, 59, 59}, 2, "2026-01-06", "00:00:01"},
      {{2026, 1, 31, 23, 0, 0}, 3600, "2026-02-01", "00:00:00"},
      {{2026, 2, 28, 23, 59, 0}, 120, "2026-03-01", "00:01:00"},
      {{2028, 2, 28, 23, 59, 0}, 120, "2028-02-29", "00:01:00"},
      {{2026, 12, 31, 23, 59, 59}, 1, "2027-01-01", "00:00:00"},
      {{2026, 6, 1, 12, 0, 0}, 86400 * 3 + 61, "2026-06-04", "12:01:01"},
  };
  for (const auto& c : cases) {
    VirtualClock clock(c.start);
    clock.AdvanceBy(c.advance);
    DateTime now = clock.Now();
    EXPECT_EQ(now.DateText(), c.date);
    EXPECT_EQ(now.TimeText(), c.time);
  }
}

TEST(VirtualClock, MovesOnlyForward) {
  VirtualClock clock;
  clock.AdvanceTo(10);
  clock.AdvanceTo(5);
  EXPECT_EQ(clock.Monotonic(), 10);
  clock.SetStart({2026, 3, 1, 8, 0, 0});
  // SetStart moves the calendar only: the monotonic time stays at 10, and the new start counts
  // from that moment, not from zero.
  EXPECT_EQ(clock.Monotonic(), 10);
  EXPECT_EQ(clock.Now().TimeText(), "08:00:00");
}

TEST(TimeOfDay, IsSinglePrecisionAndWrapsAtMidnight) {
  VirtualClock clock({2026, 1, 5, 23, 59, 59, 500});
  ClockInstall in(clock);
  EXPECT_EQ(TimeOfDay(), 86399.5f);
  clock.AdvanceBy(0.25);
  EXPECT_EQ(TimeOfDay(), 86399.75f);
  clock.AdvanceBy(0.5);
  // 86399.75 + 0.5 passes 86400 by 0.25. Quarters are exact in a float, so plain equality holds.
  EXPECT_EQ(TimeOfDay(), 0.25f);
  EXPECT_EQ(CurrentDateTime().DateText(), "2026-01-06");
  // Near the end of the day single precision steps in units of 1/128 s.
  clock.SetStart({2026, 1, 6, 23, 59, 0, 3});
  // 0.003 is less than half a step of 1/128, so the float is 86340.0 and widening it does not
  // bring the milliseconds back.
  EXPECT_EQ(TimeOfDay(), static_cast<float>(86340.003));
  EXPECT_NE(static_cast<double>(TimeOfDay()), 86340.003);
}

TEST(ParseDateTime, AcceptsOnlyRealDates) {
  DateTime d;
  ASSERT_TRUE(ParseDateTime("2026-02-28 13:45:07", d));
  EXPECT_EQ(d.DateText(), "2026-02-28");
  EXPECT_EQ(d.TimeText(), "13:45:07");
  EXPECT_TRUE(ParseDateTime("2028-02-29 00:00:00", d));
  for (const char* bad :
       {"2026-02-29 00:00:00", "2026-02-30 10:00:00", "2026-13-01 00:00:00", "2026-01-01 24:00:00",
        "2026-01-01 10:60:00", "2026-01-01 10:00", "2026-01-01 10:00:00x", "", "yesterday"})
    EXPECT_FALSE(ParseDateTime(bad, d)) << bad;
}

}  // namespace
}  // namespace dp
