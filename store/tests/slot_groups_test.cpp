// Slot maintenance of parameter file 93: freeing slots whose bottle the
// catalogue stocks, keeping or advancing each group's current slot.
#include "store/data_files.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/slot_groups.h"
#include "store_fixture.h"

namespace dp {
namespace {

using testing::StoreTest;

// Builds a one-record catalogue and a parameter file 93, runs the slot maintenance, then checks
// both the file's records and the SlotGroups array. Records 11 to 19 stand for slots 1 to 9 of
// group 2, and records 21 and 22 hold the current slots of groups 1 and 2. The tests rely on SetUp
// for the catalogue and the cleared array.
class SlotGroupsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    StationNumber = 1;
    // The array is global, so values from an earlier test would otherwise carry over.
    for (int16_t& x : SlotGroups) x = 0;
    // A catalogue listing bottle 12 at 2.5 and bottle 30 with no concentration.
    std::string r(256, ' ');
    store::PutText(r, 0, "RED 1", 12);
    // The record starts as spaces, and two spaces read as an int16 give 8224, so the listings are
    // zeroed before two are filled.
    for (int k = 1; k <= kCatalogueSlots; ++k) {
      store::PutSingle(r, CatalogueConcentrationAt(k), 0.0f);
      store::PutInt16(r, CatalogueBottleAt(k), 0);
    }
    store::PutSingle(r, 12, 2.5f);
    store::PutInt16(r, 28, 12);
    store::PutSingle(r, 16, 0.0f);
    store::PutInt16(r, 30, 30);
    SetBytes("c:\\kortexe\\data\\kort50.80", r);
  }
  // File 93 with the given records (others blank).
  void Slots(std::initializer_list<std::pair<int, const char*>> records) {
    std::string f;
    for (int i = 0; i < 22; ++i) f += Rec20("");
    // Records count from 1, so record 3 starts at byte 40. The padded text keeps the file's
    // length.
    for (auto [n, t] : records) f.replace(static_cast<size_t>(n - 1) * 20, 20, Rec20(t));
    SetBytes(ParamFileName(93), f);
  }
  std::string Record(int n) {
    return Bytes(ParamFileName(93)).substr(static_cast<size_t>(n - 1) * 20, 20);
  }
};

TEST_F(SlotGroupsTest, SlotOfAStockedBottleIsFreed) {
  Slots({{3, "12 "}, {4, "30"}, {5, "7"}, {21, "04"}});
  MaintainSlotGroups();
  EXPECT_EQ(Record(3), std::string(20, ' '));
  EXPECT_EQ(SlotGroups[3], 0);
  EXPECT_EQ(Record(4), Rec20("30"));  // listed without a concentration: kept
  EXPECT_EQ(SlotGroups[4], 30);
  EXPECT_EQ(SlotGroups[5], 7);
  EXPECT_EQ(SlotGroups[21], 4);
}

TEST_F(SlotGroupsTest, CurrentSlotAdvancesFromTheStartToAnOccupiedSlot) {
  // Slot 3 is empty, so the search goes on to slot 7.
  Slots({{7, "55"}, {21, "03"}});
  MaintainSlotGroups();
  EXPECT_EQ(SlotGroups[21], 7);
  EXPECT_EQ(Record(21), Rec20("07"));
}

TEST_F(SlotGroupsTest, OccupiedCurrentSlotStaysAndIsNotRewritten) {
  Slots({{7, "55"}, {21, "07 kept as written"}});
  MaintainSlotGroups();
  EXPECT_EQ(SlotGroups[21], 7);
  EXPECT_EQ(Record(21), Rec20("07 kept as written"));
}

TEST_F(SlotGroupsTest, EmptyGroupChangesNothing) {
  Slots({{1, "5"}, {22, "04"}});
  // 9 differs from the file's 04, so a load or a save would show.
  SlotGroups[22] = 9;
  MaintainSlotGroups();
  EXPECT_EQ(SlotGroups[22], 9);
  EXPECT_EQ(Record(22), Rec20("04"));
  EXPECT_EQ(SlotGroups[21], 1);
}

TEST_F(SlotGroupsTest, AdvanceContinuesFromTheWorkingCopyAndWraps) {
  Slots({{13, "8"}, {17, "9"}, {19, "10"}});
  SlotGroups[13] = 8;
  SlotGroups[17] = 9;
  SlotGroups[19] = 10;
  SlotGroups[22] = 7;
  // From 7 the next occupied slot is 9 (record 19); the second call wraps round to 3 (record 13).
  AdvanceFreeSlot(2);
  EXPECT_EQ(SlotGroups[22], 9);
  AdvanceFreeSlot(2);
  EXPECT_EQ(SlotGroups[22], 3);
  EXPECT_EQ(Record(22), Rec20("03"));
  SlotGroups[22] = -5;  // outside 1..9: starts over at slot 1
  AdvanceFreeSlot(2);
  EXPECT_EQ(SlotGroups[22], 3);
  AdvanceFreeSlot(3);  // no such group
}

TEST_F(SlotGroupsTest, LoadSettingsRunsTheMaintenanceWhenSwitchedOn) {
  // Slot 1 of group 2 is occupied, so the blank record 22 becomes 01.
  Slots({{3, "12"}, {11, "40"}});
  WriteParamText(44, 25, "01");
  LoadSettings();
  EXPECT_EQ(Record(3), std::string(20, ' '));
  EXPECT_EQ(SlotGroups[22], 1);
  EXPECT_EQ(Record(22), Rec20("01"));
}

}  // namespace
}  // namespace dp
