// Copy receipts reach the station's database.
#include <gtest/gtest.h>

#include "copy/receipts.h"
#include "core/paths.h"
#include "core/scratch_root.h"
#include "store/station_history.h"

namespace dp::copy::test {
namespace {

// Writes one good and one failed receipt, then reads them back through a separate read-only
// opening, in the order they were recorded.
TEST(CopyReceipts, EachReceiptIsARowOfTheStationsDatabase) {
  ScratchRoot scratch("dp_receipts");
  const PathRoots saved = Roots();
  SetRoots({scratch.path(), scratch.path() / "net"});
  RecordCopyReceipt({"2026-03-09 14:07:00", "C:\\KORTEXE\\DATA\\KORT10.80",
                     "\\\\STATION2\\C\\KORT50.80", 512, std::string(64, 'a'), true, ""});
  RecordCopyReceipt({"2026-03-09 14:07:01", "C:\\KORTEXE\\DATA\\KORT10.80",
                     "\\\\STATION3\\C\\KORT50.80", 0, "", false, "the share is not there"});
  // Closed first, so that the rows are read from the database as it was left on disk.
  store::CloseStationHistory();
  auto read = store::OpenStationHistoryForReading();
  ASSERT_TRUE(read.history) << read.error;
  std::vector<store::CopyReceipt> rows;
  ASSERT_TRUE(read.history->Receipts(rows).ok());
  ASSERT_EQ(rows.size(), 2u);
  // StoreReceipt puts a "T" in place of the space between date and time.
  EXPECT_EQ(rows[0].at, "2026-03-09T14:07:00");
  EXPECT_EQ(rows[0].bytes, 512);
  EXPECT_TRUE(rows[0].ok);
  EXPECT_FALSE(rows[1].ok);
  EXPECT_EQ(rows[1].error, "the share is not there");
  // The reader is let go before the roots change back and the scratch folder ends.
  read.history.reset();
  SetRoots(saved);
}

}  // namespace
}  // namespace dp::copy::test
