// The station copy's own state: the copy window's choice is seen under the
// window's names while the window exists, and the latest receipt of a target
// is found by its path as Windows compares names.
#include <gtest/gtest.h>

#include "copy/copy_state.h"
#include "copy/copyz.h"
#include "copy/receipts.h"
#include "core/paths.h"
#include "core/registry.h"
#include "core/scratch_root.h"
#include "store/station_history.h"

namespace dp::copy::test {
namespace {

TEST(CopyState, TheWindowsChoiceIsSeenWhileTheWindowExists) {
  ScratchRoot scratch("dp_copy_state");
  const PathRoots saved = Roots();
  SetRoots({scratch.path(), scratch.path() / "net"});
  const Registry& registry = Registry::Global();
  EXPECT_EQ(registry.Find("copyz.TargetIndex"), nullptr);
  {
    copyz window;
    window.Load();
    const VarRef* target = registry.Find("copyz.TargetIndex");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Number(0), 4);
    window.Click(window("Label1", 6));
    EXPECT_EQ(Copies().TargetIndex, 6);
    EXPECT_EQ(target->Number(0), 6);
    window.Unload();
  }
  EXPECT_EQ(registry.Find("copyz.TargetIndex"), nullptr);
  SetRoots(saved);
  Copies() = CopyState{};
}

TEST(CopyState, LatestReceiptOfATargetWhateverItsCase) {
  ScratchRoot scratch("dp_copy_state");
  const PathRoots saved = Roots();
  SetRoots({scratch.path(), scratch.path() / "net"});
  RecordCopyReceipt({"2026-03-09 14:07:00", "C:\\KORTEXE\\DATA\\KORT10.80",
                     "\\\\STATION2\\C\\KORT50.80", 512, std::string(64, 'a'), true, ""});
  RecordCopyReceipt({"2026-03-09 14:07:05", "C:\\KORTEXE\\DATA\\KORT10.80",
                     "\\\\station2\\c\\kort50.80", 0, "", false, "the share is not there"});
  const CopyReceipt* r = LastReceiptFor("  \\\\Station2\\C\\Kort50.80 ");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->time, "2026-03-09 14:07:05");
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(LastReceiptFor("\\\\STATION3\\C\\KORT50.80"), nullptr);
  store::CloseStationHistory();
  SetRoots(saved);
  Copies() = CopyState{};
}

}  // namespace
}  // namespace dp::copy::test
