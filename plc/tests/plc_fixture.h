// The common fixture of the PLC tests: a virtual clock at 10:00, every PLC
// and settings table at its program-start value, and a PLC window (not
// loaded) whose port is an open scripted line.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "core/paths.h"
#include "core/scratch_root.h"
#include "plc/qx09plc.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "plc/tests/fake_line.h"
#include "plc/trace.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::plc::test {

inline void ResetSettingsTables() {
  std::fill(std::begin(BalanceTable), std::end(BalanceTable), 0.0f);
  std::fill(std::begin(BalanceSign), std::end(BalanceSign), int16_t{0});
  std::fill(std::begin(ValveTable), std::end(ValveTable), 0.0f);
  std::fill(std::begin(StirTable), std::end(StirTable), int16_t{0});
  std::fill(std::begin(BottleCalSeconds), std::end(BottleCalSeconds), int16_t{0});
  std::fill(std::begin(BottleCalAmount), std::end(BottleCalAmount), 0.0f);
  PlcSpecialCode = 0;
  AxisCount = 5;
}

// Drive C: in a private temporary folder for the life of the object, with
// the parameter folder made.
class TempRoot {
 public:
  TempRoot() { std::filesystem::create_directories(scratch_.path() / "KORTEXE" / "QXDAT"); }

 private:
  ScratchRoot scratch_{"dyeprep-plc"};
};

class PlcTest : public ::testing::Test {
 protected:
  explicit PlcTest(double timeOfDay = 36000) : time_(timeOfDay) {
    ResetPlcTables();
    ResetLinkRecord();
    ResetSettingsTables();
    BalancePollRange[0] = 5;
    BalancePollRange[1] = 6;
    w = std::make_unique<QX09PLC>();
    auto l = std::make_unique<FakeLine>();
    line = l.get();
    l->SetPortOpen(true);
    w->MSComm1 = std::move(l);
  }
  ~PlcTest() override {
    w.reset();
    SetTraceSink(nullptr);
  }

  double Now() const { return TheClock().Monotonic(); }
  void Advance(double s) { time_.Advance(s); }
  // Puts every idle mailbox at rest so a tick does only its standing work.
  void QuietMailboxes() {
    StirTable[0] = StirTable[1] = StirTable[2] = StirTable[3] = -1;
    StirTable[21] = StirTable[22] = StirTable[26] = -1;
    SignalSlot(1).duration = SignalSlot(2).duration = SignalSlot(3).duration = -1;
    w->Register300Request = w->Register302Request = -1;
    Plc310Status = 0;
  }
  // Sets the weight block as the PLC reports it.
  void SetWeights(int32_t mag6, int32_t sign6, int32_t mag5, int32_t sign5) {
    line->regs[176] = mag6;
    line->regs[178] = sign6;
    line->regs[180] = mag5;
    line->regs[182] = sign5;
  }

  VirtualTime time_;
  std::unique_ptr<QX09PLC> w;
  FakeLine* line = nullptr;
};

}  // namespace dp::plc::test
