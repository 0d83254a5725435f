// Solution records, dye catalogues, the strength file and the time logs:
// byte layouts built by hand, station file names, searches, and the files'
// behaviour when short, absent or corrupt.
#include <cmath>

#include "store/data_files.h"
#include "store_fixture.h"

namespace dp {
namespace {

using store::PutInt16;
using store::PutSingle;
using store::PutText;
using testing::StoreTest;

class DataFilesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    StationNumber = 1;
  }
  // A catalogue record with a name and up to six (concentration, bottle) slots.
  static std::string Dye(std::string_view name,
                         std::initializer_list<std::pair<float, int16_t>> slots = {}) {
    std::string r(256, ' ');
    PutText(r, 0, name, 12);
    for (int k = 1; k <= 6; ++k) {
      PutSingle(r, CatalogueConcentrationAt(k), 0.0f);
      PutInt16(r, CatalogueBottleAt(k), 0);
    }
    int k = 1;
    for (auto [c, b] : slots) {
      PutSingle(r, CatalogueConcentrationAt(k), c);
      PutInt16(r, CatalogueBottleAt(k), b);
      ++k;
    }
    return r;
  }
  struct Found {
    int16_t value;
    std::string text;
    float concentration;
    int16_t status;
  };
  static Found Catalogue(int16_t mode, int16_t value, std::string text = "") {
    Found f{value, std::move(text), -1.0f, 1};
    AccessDyeCatalogue(mode, f.value, f.text, f.concentration, f.status);
    return f;
  }
  static std::string SolutionStamp(std::string_view stamp) {
    SolutionRecord.PreparedAt = store::Fixed(stamp, 20);
    return SolutionRecord.PreparedAt;
  }
};

// ---- Solution records -------------------------------------------------------

TEST_F(DataFilesTest, NewSolutionFileHas180BlankRecords) {
  StationNumber = 3;
  ASSERT_TRUE(AccessSolutionRecord(kSolutionGet, 7));
  std::string b = Bytes("c:\\kortexe\\data\\ADD20cc.DAT");
  ASSERT_EQ(b.size(), 14400u);
  std::string blank =
      std::string(20, '\0') + std::string(20, ' ') + std::string(20, '\0') + std::string(20, ' ');
  EXPECT_EQ(b.substr(0, 80), blank);
  EXPECT_EQ(b.substr(14320), blank);
  EXPECT_EQ(SolutionRecord.CupCapacity, 0);
  EXPECT_EQ(SolutionRecord.PreparedAt, std::string(20, ' '));
}

TEST_F(DataFilesTest, StationFileNames) {
  struct Case {
    int station;
    const char* solution;
    const char* catalogue;
  } cases[] = {
      {-3, "ADD20.DAT", "kort50.80"},   {0, "ADD20.DAT", "kort50.80"},
      {1, "ADD20.DAT", "kort50.80"},    {2, "ADD20bb.DAT", "kort50b.80"},
      {3, "ADD20cc.DAT", "kort50C.80"}, {4, "ADD20dd.DAT", "kort50D.80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(*SolutionFileName(c.station), std::string("c:\\kortexe\\data\\") + c.solution);
    EXPECT_EQ(*CatalogueFileName(c.station), std::string("c:\\kortexe\\data\\") + c.catalogue);
  }
  EXPECT_FALSE(SolutionFileName(5));
  EXPECT_FALSE(CatalogueFileName(5));
  StationNumber = 5;
  EXPECT_FALSE(AccessSolutionRecord(kSolutionPut, 1));
  EXPECT_EQ(Catalogue(kCatalogueCount, 0).status, kCatalogueFileError);
}

TEST_F(DataFilesTest, SolutionRecordLayoutRoundTripsByteForByte) {
  std::string r(80, '\0');
  PutInt16(r, 0, 500);
  PutSingle(r, 2, 100.0f);
  PutSingle(r, 6, 2.5f);
  PutInt16(r, 10, 60);
  PutSingle(r, 12, 2.4875f);
  PutSingle(r, 16, -0.5f);
  PutText(r, 20, "2017/02/28 23:50", 20);
  for (size_t i = 40; i < 52; ++i) r[i] = static_cast<char>(0xA0 + i);  // not interpreted
  PutSingle(r, 52, 0.934f);
  PutSingle(r, 56, 40.0f);
  r[60] = '1';
  r[61] = '0';
  PutText(r, 62, "512.3", 7);
  for (size_t i = 69; i < 80; ++i) r[i] = static_cast<char>(0x80 + i);  // not interpreted
  std::string file(14400, '\0');
  file.replace(80 * 11, 80, r);
  SetBytes("c:\\kortexe\\data\\ADD20.DAT", file);

  ASSERT_TRUE(AccessSolutionRecord(kSolutionGet, 12));
  const SolutionRecordData& s = SolutionRecord;
  EXPECT_EQ(s.CupCapacity, 500);
  EXPECT_EQ(s.StockPercent, 100.0f);
  EXPECT_EQ(s.PrepPercent, 2.5f);
  EXPECT_EQ(s.ColdWaterPercent, 60);
  EXPECT_EQ(s.ActualConcentration, 2.4875f);
  EXPECT_EQ(s.ErrorPercent, -0.5f);
  EXPECT_EQ(s.PreparedAt, store::Fixed("2017/02/28 23:50", 20));
  EXPECT_EQ(s.TransferRatio, 0.934f);
  EXPECT_EQ(s.HotWaterPercent, 40.0f);
  EXPECT_EQ(s.Use300g, "1");
  EXPECT_EQ(s.ManualAddition, "0");
  EXPECT_EQ(s.TotalWeightText, "512.3  ");

  ASSERT_TRUE(AccessSolutionRecord(kSolutionPut, 30));
  EXPECT_EQ(Bytes("c:\\kortexe\\data\\ADD20.DAT").substr(80 * 29, 80), r);
}

TEST_F(DataFilesTest, ShortSolutionFileIsCompletedKeepingItsRecords) {
  std::string held;
  for (int i = 0; i < 5; ++i) held += std::string(80, static_cast<char>('a' + i));
  held += "partial";  // an incomplete sixth record is kept as far as it goes
  SetBytes("c:\\kortexe\\data\\ADD20bb.DAT", held);
  namespace fs = std::filesystem;
  // Completing the file must keep its mode, which would be lost if a new file with default rights
  // took its place.
  const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(Host("c:\\kortexe\\data\\ADD20bb.DAT"), perms);
  StationNumber = 2;
  ASSERT_TRUE(AccessSolutionRecord(kSolutionGet, 2));
  std::string b = Bytes("c:\\kortexe\\data\\ADD20bb.DAT");
  ASSERT_EQ(b.size(), 14400u);
  EXPECT_EQ(b.substr(0, held.size()), held);
  // The file held 5 * 80 + 7 = 407 bytes. The other 73 bytes of record 6 come from the same
  // offsets of a blank record, so its fields stay aligned, and whole blank records start at 480.
  EXPECT_EQ(b.substr(held.size(), 80 - 7), SolutionRecordData{}.Encode().substr(7));
  EXPECT_EQ(b.substr(480, 80), SolutionRecordData{}.Encode());
  EXPECT_EQ(SolutionRecord.PreparedAt, std::string(20, 'b'));
  EXPECT_EQ(fs::status(Host("c:\\kortexe\\data\\ADD20bb.DAT")).permissions(), perms);
}

TEST_F(DataFilesTest, SolutionRecordsPastTheFileReadBlankAndPutsExtendIt) {
  SolutionRecord.CupCapacity = 77;
  // A get past the end succeeds and clears the stale 77. It does not lengthen the file to 300
  // records, as the size after the next put shows.
  ASSERT_TRUE(AccessSolutionRecord(kSolutionGet, 300));
  EXPECT_EQ(SolutionRecord.CupCapacity, 0);
  SolutionRecord.CupCapacity = 300;
  // Putting record 182 after 180 existing ones must also write record 181, and with an encoded
  // blank record rather than whatever the buffer holds.
  ASSERT_TRUE(AccessSolutionRecord(kSolutionPut, 182));
  std::string b = Bytes("c:\\kortexe\\data\\ADD20.DAT");
  ASSERT_EQ(b.size(), 182u * 80);
  EXPECT_EQ(b.substr(180 * 80, 80), SolutionRecordData{}.Encode());
  SolutionRecord = {};
  ASSERT_TRUE(AccessSolutionRecord(kSolutionGet, 182));
  EXPECT_EQ(SolutionRecord.CupCapacity, 300);
}

// ---- Dye catalogue ------------------------------------------------------------

TEST_F(DataFilesTest, CatalogueFindByNameIgnoresCaseAndBlanks) {
  // Record 3 has no name, so a search for blanks would hit it if empty names were allowed to
  // match. "RED 10" must pass over "RED 1", so whole names are compared.
  std::string cat = Dye("BLUE 2") + Dye("RED 1") + Dye("") + Dye("red 10");
  StationNumber = 3;
  SetBytes("c:\\kortexe\\data\\kort50C.80", cat);
  EXPECT_EQ(Catalogue(kCatalogueFindName, 99, "  red 1  ").value, 2);
  EXPECT_EQ(CatalogueRecord.DyeName(), "RED 1       ");
  EXPECT_EQ(Catalogue(kCatalogueFindName, 99, "RED 10").value, 4);
  // A failed search gives record number 0 and blanks the shared record, so the previous dye does
  // not linger there.
  EXPECT_EQ(Catalogue(kCatalogueFindName, 99, "green").value, 0);
  EXPECT_EQ(CatalogueRecord.DyeName(), std::string(12, ' '));
  EXPECT_EQ(Catalogue(kCatalogueFindName, 99, "   ").value, 0);  // an empty name names no dye
  EXPECT_EQ(Catalogue(kCatalogueCount, 0).value, 4);
}

TEST_F(DataFilesTest, CatalogueFindByBottleTakesTheFirstSlotWithAConcentration) {
  std::string cat;
  for (int n = 1; n <= 10; ++n) cat += Dye("DYE " + std::to_string(n));
  // Bottle 12 stands in records 5, 9 and 10. Record 5 is passed over because its slot has
  // concentration 0, record 9 matches in slot 2 with 2.5, and record 10 comes too late.
  cat.replace(4 * 256, 256, Dye("ZERO", {{1.0f, 3}, {1.0f, 4}, {1.0f, 5}, {1.0f, 6}, {0.0f, 12}}));
  cat.replace(8 * 256, 256, Dye("YELLOW 3", {{5.0f, 7}, {2.5f, 12}}));
  cat.replace(9 * 256, 256, Dye("LATER", {{1.0f, 12}}));
  SetBytes("c:\\kortexe\\data\\kort50.80", cat);
  Found f = Catalogue(kCatalogueFindBottle, 12, "stale");
  EXPECT_EQ(f.status, 0);
  EXPECT_FLOAT_EQ(f.concentration, 2.5f);
  EXPECT_EQ(f.text, "YELLOW 3    ");
  EXPECT_EQ(CatalogueRecord.Bottle(2), 12);
  // Slot 6 lives in the record's second block.
  cat.replace(0, 256, Dye("SIX", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0.75f, 44}}));
  SetBytes("c:\\kortexe\\data\\kort50.80", cat);
  f = Catalogue(kCatalogueFindBottle, 44);
  EXPECT_FLOAT_EQ(f.concentration, 0.75f);
  EXPECT_EQ(f.text, "SIX         ");
  // No match gives an empty text, not twelve blanks, and concentration 0.
  f = Catalogue(kCatalogueFindBottle, 99);
  EXPECT_EQ(f.concentration, 0.0f);
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(Catalogue(kCatalogueFindBottle, 0).concentration, 0.0f);  // bottle 0 is an empty slot
}

TEST_F(DataFilesTest, CatalogueGetDecodesFieldsAndReadsBlankPastTheEnd) {
  std::string r = Dye("NAVY 5", {{1.5f, 101}});
  PutText(r, 36, "48", 4);
  r[40] = 'K';
  PutText(r, 41, "%", 3);
  PutText(r, 142, "Navy blue, reactive", 50);
  // The file is 256 + 100 = 356 bytes. The cut record 2 is neither counted nor decoded in part:
  // getting it gives 256 blanks.
  SetBytes("c:\\kortexe\\data\\kort50.80", r + r.substr(0, 100));
  EXPECT_EQ(Catalogue(kCatalogueCount, 0).value, 1);  // 1.39 records
  Found f = Catalogue(kCatalogueGet, 1);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(CatalogueRecord.ShelfLife(), "48  ");
  EXPECT_EQ(CatalogueRecord.ShownFlag(), "K");
  EXPECT_TRUE(CatalogueRecord.UnitIsPercent());
  EXPECT_EQ(CatalogueRecord.Description(), store::Fixed("Navy blue, reactive", 50));
  EXPECT_FLOAT_EQ(CatalogueRecord.Concentration(1), 1.5f);
  EXPECT_EQ(CatalogueRecord.Bottle(1), 101);
  Catalogue(kCatalogueGet, 2);
  EXPECT_EQ(CatalogueRecord.Raw, std::string(256, ' '));
  EXPECT_EQ(Bytes("c:\\kortexe\\data\\kort50.80").size(), 356u);  // never written
}

TEST_F(DataFilesTest, AbsentCatalogueReportsAFileErrorAndIsNotCreated) {
  // Unlike the solution file, an absent catalogue is not created. The stale text and the preset
  // concentration are still cleared.
  Found f = Catalogue(kCatalogueFindBottle, 12, "stale");
  EXPECT_EQ(f.status, kCatalogueFileError);
  EXPECT_EQ(f.concentration, 0.0f);
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(Catalogue(kCatalogueFindName, 5, "RED").value, 0);
  EXPECT_FALSE(Exists("c:\\kortexe\\data\\kort50.80"));
}

TEST_F(DataFilesTest, CorruptCatalogueNeverMatchesANaN) {
  // Every ordering comparison with a NaN is false, so a search that only skipped concentrations <=
  // 0 would accept the first slot.
  std::string r = Dye("NAN", {{std::nanf(""), 12}, {-INFINITY, 12}, {INFINITY, -12}});
  SetBytes("c:\\kortexe\\data\\kort50.80", r);
  EXPECT_EQ(Catalogue(kCatalogueFindBottle, 12).concentration, 0.0f);
  EXPECT_EQ(Catalogue(kCatalogueFindBottle, -12).concentration, 0.0f);
}

// ---- Strength file ------------------------------------------------------------

TEST_F(DataFilesTest, StrengthFileDefaultsAndRecordNumbers) {
  const int16_t n = D140RecordNumber(3, 12);
  EXPECT_EQ(n, 412);
  D140Record = "old text!!";
  AccessD140Record(kD140Get, n);
  // The first get creates the file with 1000 blank records of 10 bytes and replaces the old buffer
  // text.
  EXPECT_EQ(D140Record, std::string(10, ' '));
  EXPECT_EQ(Bytes(kD140FileName), std::string(10000, ' '));
  D140Record = "001.2500";
  AccessD140Record(kD140Put, n);
  // Record 412 starts at 411 * 10 = 4110, and the eight characters are padded to ten.
  EXPECT_EQ(Bytes(kD140FileName).substr(4110, 10), "001.2500  ");
  AccessD140Record(kD140Get, 1200);
  EXPECT_EQ(D140Record, std::string(10, ' '));
}

// ---- Time logs ------------------------------------------------------------------

TEST_F(DataFilesTest, AppendToLog12IsStamped) {
  SetBytes(TimeLogFileName(12), std::string(120, 'x'));
  // The twelve leading blanks are the place of the stamp. The put overwrites them with
  // 201703010020, year to minute, and leaves the value behind them alone.
  TimeLogRecord = store::Fixed("            0000050.01", 30);
  // Record number 0 on a put means append: 120 bytes are four records, so this becomes the fifth.
  AccessTimeLog(kLogPut, 0, 12);
  std::string b = Bytes("C:\\KORTEXE\\PLC\\TWTW12.DAT");
  ASSERT_EQ(b.size(), 150u);
  EXPECT_EQ(b.substr(120), store::Fixed("2017030100200000050.01", 30));
  int16_t r = 0;
  TimeLogRecord = std::string(30, ' ');
  AccessTimeLog(kLogPut, r, 3);  // other logs are not stamped
  // The number of the appended record comes back through the argument, 1 in a new log.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Bytes(TimeLogFileName(3)).substr(0, 12), std::string(12, ' '));
}

TEST_F(DataFilesTest, TimeLogCountGetAndNoEmptyLogLeftBehind) {
  EXPECT_EQ(TimeLogCount(0), 0);
  EXPECT_FALSE(Exists(TimeLogFileName(0)));
  SetBytes(TimeLogFileName(4), "");
  TimeLogRecord = "x";
  // Reading an empty log gives blanks and removes the file.
  AccessTimeLog(kLogGet, 1, 4);
  EXPECT_EQ(TimeLogRecord, std::string(30, ' '));
  EXPECT_FALSE(Exists(TimeLogFileName(4)));

  TimeLogRecord = store::Fixed("one", 30);
  AccessTimeLog(kLogPut, 0, 4);
  TimeLogRecord = store::Fixed("two", 30);
  AccessTimeLog(kLogPut, 0, 4);
  EXPECT_EQ(TimeLogCount(4), 2);
  AccessTimeLog(kLogGet, 1, 4);
  EXPECT_EQ(TimeLogRecord, store::Fixed("one", 30));
  AccessTimeLog(kLogGet, 3, 4);
  EXPECT_EQ(TimeLogRecord, std::string(30, ' '));
  AccessTimeLog(kLogDelete, 0, 4);
  EXPECT_FALSE(Exists(TimeLogFileName(4)));
  EXPECT_EQ(TimeLogFileName(4), "C:\\KORTEXE\\PLC\\TWTW04.DAT");
}

// ---- Hours since a stamp -------------------------------------------------------

TEST_F(DataFilesTest, HoursSinceSolutionStamp) {
  struct Case {
    DateTime now;
    const char* stamp;
    float hours;
  } cases[] = {
      {{2017, 3, 1, 0, 20}, "2017/02/28 23:50", 0.5f},
      {{2016, 3, 1, 12, 0}, "2016/02/28 12:00", 24.0f},  // no leap day
      {{2017, 1, 1, 0, 0}, "2016/12/31 23:00", 1.0f},
      {{2017, 3, 1, 0, 20}, "0000/02/28 23:50", 0.0f},
      {{2017, 3, 1, 0, 20}, "2017/00/28 23:50", 0.0f},
      {{2017, 3, 1, 0, 20}, "", 0.0f},
      {{2030, 1, 1, 0, 0}, "2017/03/01 10:30", 99999.0f},  // 100000 hours or more
      {{2017, 3, 1, 0, 20}, "2017/03/01 02:20", -2.0f},    // a stamp in the future
  };
  for (const Case& c : cases) {
    clock_.SetStart(c.now);
    SolutionStamp(c.stamp);
    EXPECT_FLOAT_EQ(HoursSinceStamp(0, kStampFromSolution), c.hours) << c.stamp;
  }
}

TEST_F(DataFilesTest, HoursSinceTimeLogStamp) {
  SetBytes(TimeLogFileName(2), store::Fixed("201702282350 0000050.01", 30) + std::string(30, ' ') +
                                   store::Fixed("201713991299", 30));
  EXPECT_FLOAT_EQ(HoursSinceStamp(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(HoursSinceStamp(2, 2), 99999.0f);   // an empty record
  EXPECT_FLOAT_EQ(HoursSinceStamp(9, 2), 99999.0f);   // past the end
  EXPECT_TRUE(std::isfinite(HoursSinceStamp(3, 2)));  // month 13, day 99: no crash
}

}  // namespace
}  // namespace dp
