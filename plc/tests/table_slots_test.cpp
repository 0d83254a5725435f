// The named slots of the PLC link's mailboxes and the register names stay
// where the station keeps them: the scenario files, `var` and `dump` name the
// tables' elements by number, and the PLC's program knows the registers by
// number, so a field or a register that moved would silently post into, or
// read from, the wrong place.
#include <gtest/gtest.h>

#include "plc/registers.h"
#include "plc/table_slots.h"
#include "plc/tables.h"

namespace dp::plc::test {
namespace {

TEST(TableSlotsTest, FieldsAreTheStationsElements) {
  struct Case {
    const char* what;
    const float* field;
    const float* element;
  } cases[] = {
      {"output 1 request", &TimedOutputSlot(1).request, &TimedOutputTable[1]},
      {"output 12 start", &TimedOutputSlot(12).startedAt, &TimedOutputTable[25]},
      {"output 13 start", &TimedOutputSlot(13).startedAt, &TimedOutputTable[26]},
      {"job 1 request", &DoseJobSlot(1).request, &DoseJobTable[1]},
      {"job 5 status", &DoseJobSlot(5).status, &DoseJobTable[90]},
      {"job 5 delivered", &DoseJobSlot(5).delivered, &DoseJobTable[100]},
      {"job 5 element 19", &DoseJobSlot(5).Element(19), &DoseJobTable[99]},
      {"signal 3 duration", &SignalSlot(3).duration, &SignalTable[7]},
      {"signal 3 pause", &SignalSlot(3).pause, &SignalTable[9]},
      {"axis 1 running", &AxisSlot(1).running, &AxisTable[5]},
      {"axis 5 state", &AxisSlot(5).state, &AxisTable[86]},
      {"axis 6 position", &AxisSlot(6).position, &AxisTable[113]},
  };
  for (const auto& c : cases) EXPECT_EQ(c.field, c.element) << c.what;
}

TEST(TableSlotsTest, RegistersAreTheStationsNumbers) {
  struct Case {
    const char* what;
    int reg, number;
  } cases[] = {
      {"output 1", OutputRegister(1), 500},
      {"output 13", OutputRegister(13), 524},
      {"zero key 5", ZeroKeyRegister(5), 600},
      {"calibration key 6", CalKeyRegister(6), 590},
      {"signal 1", SignalRegister(1), 1648},
      {"signal 3", SignalRegister(3), 1660},
      {"stirrer setting 3", StirrerSettingRegister(3), 1608},
  };
  for (const auto& c : cases) EXPECT_EQ(c.reg, c.number) << c.what;
}

}  // namespace
}  // namespace dp::plc::test
