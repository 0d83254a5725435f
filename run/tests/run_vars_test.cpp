// The run's own variables: seen by the scenario runner under the main
// window's names, and back to a new start's values with the window's members
// (a value left by a cancelled run must not reach the next program start).
#include <gtest/gtest.h>

#include "core/registry.h"
#include "plc/table_slots.h"
#include "run/run_vars.h"
#include "run/tests/run_fixture.h"

namespace dp::run::test {
namespace {

using RunVarsTest = RunTest;

TEST_F(RunVarsTest, KeepTheWindowsNamesForTheRunner) {
  Start();
  const Registry& r = Registry::Global();
  const VarRef* time = r.Find("QXADWb.StateTime");
  ASSERT_NE(time, nullptr);
  ASSERT_TRUE(time->Set(0, "123.5"));
  EXPECT_FLOAT_EQ(Vars().StateTime, 123.5f);
  const VarRef* placed = r.Find("QXADWb.PlacementWeights");
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->IsArray());
  EXPECT_EQ(placed->Lo(), 0);
  EXPECT_EQ(placed->Hi(), 1);
  ASSERT_TRUE(placed->Set(1, "321.25"));
  EXPECT_FLOAT_EQ(Vars().PlacementWeights[1], 321.25f);
  ASSERT_TRUE(r.Find("QXADWb.HotOnlyFlag")->Set(0, "11"));
  EXPECT_EQ(Vars().HotOnlyFlag, 11);
}

TEST_F(RunVarsTest, GoBackWithTheWindowsMembers) {
  app::QXADWb& w = Start();
  Vars().HotOnlyFlag = kHotWater;  // left by a run cancelled before its bulk job
  Vars().PourColour = 14;
  Vars().PlacementWeights[0] = 300;
  w.ResetMembers();
  EXPECT_EQ(Vars().HotOnlyFlag, 0);
  EXPECT_EQ(Vars().PourColour, 0);
  EXPECT_EQ(Vars().PlacementWeights[0], 0);
}

TEST_F(RunVarsTest, ANewRunDoesNotInheritTheHotValveOfACancelledOne) {
  app::QXADWb& w = Start();
  Vars().HotOnlyFlag = kHotWater;  // a hot-only batch that ran no bulk job
  ASSERT_NE(w.RunBegun, nullptr);
  w.RunBegun(w, kRunStart, 1);
  EXPECT_EQ(Vars().HotOnlyFlag, 0);
}

}  // namespace
}  // namespace dp::run::test
