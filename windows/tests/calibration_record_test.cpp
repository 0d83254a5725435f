// The calibration record of the balance calibration window: the weight in
// characters 13..22 with "0000000.00" and the date and time in characters
// 1..12, appended to the item's log.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/clock.h"
#include "core/paths.h"
#include "core/scratch_root.h"
#include "store/time_log.h"
#include "windows/qx09f.h"

namespace dp::windows {
namespace {

std::string LogBytes(int16_t number) {
  auto p = MapPath(TimeLogFileName(number));
  std::ifstream in(*p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CalibrationRecord, IsStampedAndAppended) {
  ScratchRoot root("dp_cal");
  DateTime start;
  start.year = 2026;
  start.month = 3;
  start.day = 9;
  start.hour = 14;
  start.minute = 7;
  VirtualClock clock(start);
  InstallClock(&clock);
  MakeDir("C:\\KORTEXE");
  MakeDir("C:\\KORTEXE\\PLC");
  AppendCalibrationRecord(5, 50.01f);
  clock.AdvanceBy(3600);
  AppendCalibrationRecord(5, 2000.02f);
  AppendCalibrationRecord(5, 123456789.0f);  // too wide: cut at the field's ten characters
  InstallClock(nullptr);
  const std::string bytes = LogBytes(5);
  ASSERT_EQ(bytes.size(), 90u);
  EXPECT_EQ(bytes.substr(0, 30), "2026030914070000050.01        ");
  EXPECT_EQ(bytes.substr(30, 30), "2026030915070002000.02        ");
  EXPECT_EQ(bytes.substr(82, 8), "        ");
  EXPECT_EQ(TimeLogCount(5), 3);
}

}  // namespace
}  // namespace dp::windows
