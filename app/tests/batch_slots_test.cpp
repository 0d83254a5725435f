// The named fields of the batch table, the stand times and the metering
// cycle stand on the station's own elements: scenarios and `var` address
// these tables by element number (QXADWb.BatchTable(34) is row 2's water
// still to add).
#include <gtest/gtest.h>

#include <memory>

#include "app/batch_slots.h"

namespace dp::app::test {
namespace {

TEST(BatchSlots, FieldsStandOnTheStationElements) {
  const auto w = std::make_unique<QXADWbMembers>();
  float* table = w->BatchTable;
  EXPECT_EQ(&CurrentBatchRow(*w), &table[0]);
  EXPECT_EQ(&BatchSlot(*w, 1).capacity, &table[1]);
  EXPECT_EQ(&BatchSlot(*w, 2).waterMissing, &table[34]);
  EXPECT_EQ(&BatchSlot(*w, 3).bottle, &table[46]);
  EXPECT_EQ(&BatchSlot(*w, 3).recordedAt, &table[52]);
  EXPECT_EQ(&BatchSlot(*w, 4).stage1FinalGross, &table[76]);
  EXPECT_EQ(&BatchSlot(*w, 5).kind, &table[99]);
  // Row r's listed-row field is element r * 20, the last of its record.
  for (int r = 1; r <= kBatchRows; ++r) EXPECT_EQ(&BatchSlot(*w, r).listedRow, &table[r * 20]);
  EXPECT_EQ(&BatchSlot(*w, kBatchRows).listedRow, &table[200]);
  const QXADWbMembers& read = *w;
  EXPECT_EQ(&BatchSlot(read, 2).waterMissing, &table[34]);
}

TEST(BatchSlots, StandTimesAndMeteringCycle) {
  const auto w = std::make_unique<QXADWbMembers>();
  EXPECT_EQ(&StandTimeSlot(*w, 3).limit, &w->BatchStandTime[3]);
  EXPECT_EQ(&StandTimeSlot(*w, 3).lastAlarm, &w->BatchStandTime[13]);
  EXPECT_EQ(&StandTimeSlot(*w, 10).lastAlarm, &w->BatchStandTime[20]);
  const auto job = MeteringJob(*w);
  EXPECT_EQ(&job.state, &w->ManualOutputJob[0]);
  EXPECT_EQ(&job.enteredAt, &w->ManualOutputJob[1]);
  EXPECT_EQ(&job.output, &w->ManualOutputJob[2]);
  EXPECT_EQ(&job.seconds, &w->ManualOutputJob[3]);
  EXPECT_EQ(&job.storeShot, &w->ManualOutputJob[10]);
  EXPECT_EQ(&PourSettledSince(*w), &w->ManualOutputJob[6]);
}

}  // namespace
}  // namespace dp::app::test
