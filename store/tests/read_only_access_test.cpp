// While only reading, every file kind's access reads what is there and
// leaves the installation exactly as it was: nothing created, filled,
// completed, written or removed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "store/data_files.h"
#include "store/param_record.h"
#include "store/record_file.h"
#include "store/w190.h"
#include "store_fixture.h"

namespace dp {
namespace {

namespace fs = std::filesystem;
using testing::StoreTest;

class ReadOnlyAccessTest : public StoreTest {
 protected:
  // Every file below the root with its bytes.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
      const std::string rel = fs::relative(e.path(), root_).string();
      std::ifstream in(e.path(), std::ios::binary);
      out[rel] =
          e.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "<folder>";
    }
    return out;
  }
};

TEST_F(ReadOnlyAccessTest, ReadsChangeNothingAndWritesAreRefused) {
  SetBytes("C:\\KORTEXE\\QXDAT\\QX44.DAT", "");                   // to be filled with 100 records
  SetBytes("C:\\KORTEXE\\QXDAT\\QX22.DAT", Rec20("0.75") + "x");  // a record cut short
  StationNumber = 1;
  SetBytes(*SolutionFileName(1), std::string(80 * 3, '\0'));  // to be completed to 180
  SetBytes(TimeLogFileName(7), "");                           // an empty log is removed by a read
  const auto before = Tree();
  {
    store::ReadOnlyAccess reading;
    EXPECT_EQ(ParamRecordCount(44), 0);
    EXPECT_EQ(ParamRecordCount(66), 0);  // absent: not created
    EXPECT_EQ(ReadParamText(22, 1), "0.75");
    EXPECT_EQ(GetParamRecord(22, 2), std::string(20, ' '));
    WriteParamText(22, 1, "1");
    AccessParamRecord(kParamDelete, 1, 22);
    EXPECT_TRUE(AccessSolutionRecord(kSolutionGet, 2));
    EXPECT_FALSE(AccessSolutionRecord(kSolutionPut, 2));
    AccessD140Record(kD140Get, 12);
    EXPECT_EQ(D140Record, std::string(10, ' '));
    AccessD140Record(kD140Put, 12);
    EXPECT_EQ(TimeLogCount(7), 0);
    AccessTimeLog(kLogPut, 0, 7);
    AccessW190Record(1, 5);
    EXPECT_EQ(W190Seconds, 0);
    EXPECT_FALSE(store::ReplaceFile(root_ / "new.dat", "x"));
    EXPECT_TRUE(store::OnlyReading());
  }
  EXPECT_EQ(Tree(), before);
  // Once the reads are over the accesses write again.
  EXPECT_FALSE(store::OnlyReading());
  EXPECT_EQ(ParamRecordCount(44), 100);
}

}  // namespace
}  // namespace dp
