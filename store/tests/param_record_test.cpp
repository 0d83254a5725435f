// Parameter record files: names, default filling, counts, gets and puts at
// the edges, and the buffer's behaviour on short or failed reads.
#include <dirent.h>
#include <unistd.h>

#include "core/log.h"
#include "store/param_record.h"
#include "store/record_file.h"
#include "store_fixture.h"

namespace dp {
namespace {

using testing::StoreTest;

// These tests run the parameter file access through its modes (count, get, put, delete) and check
// the file's bytes and the shared ParamRecord buffer. A record is 20 bytes. The first access to an
// absent file creates it, with a default number of blank records that depends on the file number.
// Since the buffer is global, a test loads it before a put and gives it known text before a get or
// count, to see whether the call changed it.
class ParamRecordTest : public StoreTest {};

// The count includes the "." and ".." entries and the descriptor opendir itself uses, so only the
// difference between two calls means anything.
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

TEST_F(ParamRecordTest, FirstCountCreatesTheDefaultBlankRecords) {
  ParamRecord = Rec20("caller's text");
  // Starting at -1 shows that the count was really returned.
  int16_t n = -1;
  AccessParamRecord(kParamCount, n, 44);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(Bytes("C:\\KORTEXE\\QXDAT\\QX44.DAT"), std::string(2000, ' '));
  EXPECT_EQ(ParamRecord, Rec20("caller's text"));  // filling leaves the buffer alone
  EXPECT_FALSE(Exists("C:\\KORTEXE\\QXDAT\\QX44.DAT.tmp"));
}

TEST_F(ParamRecordTest, DefaultCountsByFileNumber) {
  struct Case {
    int16_t file;
    int count;
  } cases[] = {
      {11, 160},  {15, 10},  {22, 160}, {23, 200}, {33, 160}, {44, 100},
      {66, 2200}, {70, 924}, {86, 800}, {87, 180}, {88, 128}, {93, 22},
      {95, 1},    {96, 0},   {99, 160}, {80, 0},   {5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParamRecordCount(c.file), c.count) << "file " << c.file;
    EXPECT_EQ(Bytes(ParamFileName(c.file)).size(), static_cast<size_t>(c.count) * 20)
        << "file " << c.file;
  }
}

TEST_F(ParamRecordTest, FileNamesUseTwoDigitsAtLeast) {
  EXPECT_EQ(ParamFileName(5), "C:\\KORTEXE\\QXDAT\\QX05.DAT");
  EXPECT_EQ(ParamFileName(44), "C:\\KORTEXE\\QXDAT\\QX44.DAT");
  EXPECT_EQ(ParamFileName(100), "C:\\KORTEXE\\QXDAT\\QX100.DAT");
  // Counting creates both files, so the names can be checked on the disk itself.
  ParamRecordCount(5);
  ParamRecordCount(100);
  EXPECT_TRUE(std::filesystem::exists(root_ / "kortexe" / "QXDAT" / "QX05.DAT"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "kortexe" / "QXDAT" / "QX100.DAT"));
}

TEST_F(ParamRecordTest, FileWithoutDefaultStaysEmptyAndReadsBlankPastTheEnd) {
  EXPECT_EQ(ParamRecordCount(80), 0);
  EXPECT_TRUE(Exists(ParamFileName(80)));
  ParamRecord = Rec20("old");
  // A get past the end blanks the buffer but must not lengthen the file.
  AccessParamRecord(kParamGet, 41, 80);
  EXPECT_EQ(ParamRecord, std::string(20, ' '));
  EXPECT_EQ(Bytes(ParamFileName(80)), "");
}

TEST_F(ParamRecordTest, PutIntoEmptyFileStoresTheCallersRecord) {
  SetParamText("  2024-01-05 10:00  ");
  // File 96 has no default records, so the file holds this one record and nothing else.
  AccessParamRecord(kParamPut, 1, 96);
  EXPECT_EQ(Bytes(ParamFileName(96)), Rec20("2024-01-05 10:00"));
}

TEST_F(ParamRecordTest, PutIntoAbsentFileWithDefaultKeepsTheRecordAndTheFilling) {
  SetParamText("12.5");
  // The put first has to create and fill the file. If the filling went through the shared buffer,
  // the caller's "12.5" would be lost before it reached record 5 at byte 80.
  AccessParamRecord(kParamPut, 5, 44);
  std::string bytes = Bytes(ParamFileName(44));
  ASSERT_EQ(bytes.size(), 2000u);
  EXPECT_EQ(bytes.substr(80, 20), Rec20("12.5"));
  EXPECT_EQ(bytes.substr(0, 80), std::string(80, ' '));
}

TEST_F(ParamRecordTest, PutFarPastTheEndWritesBlankRecordsInBetween) {
  SetParamText("x");
  AccessParamRecord(kParamPut, 3, 80);
  EXPECT_EQ(Bytes(ParamFileName(80)), std::string(40, ' ') + Rec20("x"));
  // From a length that is not a multiple of 20 the records stay aligned.
  SetBytes(ParamFileName(81), "abcdefghijklmnopqrstuvwxyz0123");  // 30 bytes
  SetParamText("y");
  // Record 4 belongs at byte 60 whatever the old length. The blanks from 30 to 59 complete record
  // 2 and make up record 3.
  AccessParamRecord(kParamPut, 4, 81);
  std::string b = Bytes(ParamFileName(81));
  ASSERT_EQ(b.size(), 80u);
  EXPECT_EQ(b.substr(0, 30), "abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(b.substr(30, 30), std::string(30, ' '));
  EXPECT_EQ(b.substr(60), Rec20("y"));
}

TEST_F(ParamRecordTest, RecordZeroOrNegativeChangesNothing) {
  SetBytes(ParamFileName(44), std::string(2000, 'a'));
  // -32768 is the lowest int16 value: taking 1 from it in 16 bits would wrap to 32767 and look
  // like a valid record.
  for (int16_t r : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    ParamRecord = Rec20("keep");
    AccessParamRecord(kParamGet, r, 44);
    EXPECT_EQ(ParamRecord, Rec20("keep"));
    AccessParamRecord(kParamPut, r, 44);
    AccessParamRecord(7, r, 44);  // unknown mode
  }
  EXPECT_EQ(Bytes(ParamFileName(44)), std::string(2000, 'a'));
}

TEST_F(ParamRecordTest, CountRoundsHalvesToEven) {
  // Whole records, and lengths the program cannot complete (read-only).
  struct Case {
    size_t length;
    int16_t count;
  } cases[] = {
      {10, 0}, {11, 1}, {20, 1}, {30, 2}, {50, 2}, {70, 4}, {2010, 100}, {2030, 102},
  };
  for (const Case& c : cases)
    EXPECT_EQ(store::RoundedCount(static_cast<int64_t>(c.length), 20), c.count) << c.length;
  SetBytes(ParamFileName(80), std::string(60, '1'));
  EXPECT_EQ(ParamRecordCount(80), 3);
}

// A file cut inside a record (a power loss, a copy broken off) keeps every
// byte it still holds: its last record is completed with blanks, and a file
// left with part of record 1 only gets its default blank records after it.
TEST_F(ParamRecordTest, FileCutInsideARecordIsCompletedKeepingItsBytes) {
  std::string whole;
  for (int r = 1; r <= 100; ++r)
    whole += Rec20("COM" + std::to_string(r) + ":9600,e,7,1 #" + std::to_string(r));
  struct Case {
    size_t cut;
    size_t length;
    int16_t count;
  } cases[] = {
      {7, 2000, 100}, {27, 40, 2}, {35, 40, 2}, {1999, 2000, 100}, {40, 40, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cut) + " bytes");
    SetBytes(ParamFileName(44), whole.substr(0, c.cut));
    const auto LastLogLine = [] {
      const auto lines = RecentLogLines();
      return lines.empty() ? std::string() : lines.back();
    };
    const std::string before = LastLogLine();
    EXPECT_EQ(ParamRecordCount(44), c.count);
    const std::string b = Bytes(ParamFileName(44));
    ASSERT_EQ(b.size(), c.length);
    EXPECT_EQ(b.substr(0, c.cut), whole.substr(0, c.cut));
    EXPECT_EQ(b.substr(c.cut), std::string(c.length - c.cut, ' '));
    EXPECT_EQ(ReadParamText(44, 1, 7), whole.substr(0, std::min<size_t>(c.cut, 7)));
    const size_t lastAt = (c.cut + 19) / 20 * 20 - 20;  // where the last record begins
    const auto last = static_cast<int16_t>(lastAt / 20 + 1);
    EXPECT_EQ(GetParamRecord(44, last),
              whole.substr(lastAt, c.cut - lastAt) + std::string(lastAt + 20 - c.cut, ' '));
    const std::string logged = LastLogLine();
    if (c.cut == c.length) {
      EXPECT_EQ(logged, before);  // a whole file is not touched
    } else {
      EXPECT_NE(logged.find("QX44.DAT was " + std::to_string(c.cut) + " bytes long"),
                std::string::npos)
          << logged;
      EXPECT_NE(logged.find("to " + std::to_string(c.length) + " bytes"), std::string::npos)
          << logged;
    }
    EXPECT_FALSE(Exists(ParamFileName(44) + ".tmp"));
  }
  // A file without default records is completed to its last record only.
  SetBytes(ParamFileName(80), "12345");
  EXPECT_EQ(ParamRecordCount(80), 1);
  EXPECT_EQ(Bytes(ParamFileName(80)), Rec20("12345"));
}

TEST_F(ParamRecordTest, DeleteThenGetRecreatesWithBlanks) {
  WriteParamText(44, 24, "6666666666");
  // Delete acts on the whole file, so record number 0 is accepted here although gets and puts
  // ignore it.
  AccessParamRecord(kParamDelete, 0, 44);
  EXPECT_FALSE(Exists(ParamFileName(44)));
  // The read creates the file again, and its blank record reads as the number 0.
  EXPECT_EQ(ReadParamNumber(44, 24, 10), 0.0);
  EXPECT_EQ(Bytes(ParamFileName(44)), std::string(2000, ' '));
}

TEST_F(ParamRecordTest, ExistingFileIsFoundWhateverTheCaseOfItsName) {
  std::filesystem::path lower = root_ / "kortexe" / "QXDAT" / "qx44.dat";
  {
    // The inner block closes the stream, so both records are on disk before they are counted.
    std::ofstream out(lower, std::ios::binary);
    out << Rec20("COM-A") << Rec20("3");
  }
  // A count of 2 shows that the lower-case file was used; a newly created QX44.DAT would have
  // given 100.
  EXPECT_EQ(ParamRecordCount(44), 2);
  EXPECT_EQ(ReadParamText(44, 2), "3");
  EXPECT_FALSE(std::filesystem::exists(root_ / "kortexe" / "QXDAT" / "QX44.DAT"));
}

TEST_F(ParamRecordTest, FieldWritingConventionTrimsPadsAndCuts) {
  SetParamText("   abc  ");
  EXPECT_EQ(ParamRecord, Rec20("abc"));
  SetParamText("123456789012345678901234");
  EXPECT_EQ(ParamRecord, "12345678901234567890");
  // Assigning the buffer directly skips the padding of SetParamText, so the put has to bring the
  // text to 20 characters itself.
  ParamRecord = "12.5";  // a caller's short text is padded when put
  AccessParamRecord(kParamPut, 1, 80);
  EXPECT_EQ(Bytes(ParamFileName(80)), Rec20("12.5"));
  EXPECT_EQ(ParamChars(3), "12.");
}

TEST_F(ParamRecordTest, MissingFolderLeavesNothingBehindAndReadsBlank) {
  std::filesystem::remove_all(root_ / "kortexe" / "QXDAT");
  ParamRecord = Rec20("old");
  AccessParamRecord(kParamGet, 3, 44);
  EXPECT_EQ(ParamRecord, std::string(20, ' '));
  WriteParamText(44, 3, "x");
  // File 44 would normally be filled with 100 records, but without its folder the count is 0, and
  // the folder is not created.
  EXPECT_EQ(ParamRecordCount(44), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "kortexe" / "QXDAT"));
}

TEST_F(ParamRecordTest, ReadOnlyFileIsLeftAsItWas) {
  SetBytes(ParamFileName(44), "");
  std::filesystem::permissions(Host(ParamFileName(44)), std::filesystem::perms::owner_read);
  if (::access(Host(ParamFileName(44)).c_str(), W_OK) == 0)
    GTEST_SKIP() << "running with rights over every file";
  int16_t n = -1;
  AccessParamRecord(kParamCount, n, 44);
  WriteParamText(44, 1, "x");
  EXPECT_EQ(n, -1);
  EXPECT_EQ(Bytes(ParamFileName(44)), "");
}

TEST_F(ParamRecordTest, NoHandleStaysOpenBetweenCalls) {
  const int before = OpenDescriptors();
  // Thirty rounds of write and read make even one leaked handle per call show up clearly in the
  // difference.
  for (int16_t r = 1; r <= 30; ++r) {
    WriteParamText(44, r, "v");
    GetParamRecord(44, r);
  }
  AccessParamRecord(kParamDelete, 0, 44);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace dp
