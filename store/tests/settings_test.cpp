// LoadSettings: the defaults of an empty installation, the limits of each
// field, the per-bottle calibration file, and that corrupt files never put a
// value outside its limits (or a NaN) into a table.
#include <cmath>
#include <random>

#include "core/registry.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "store/w190.h"
#include "store_fixture.h"

namespace dp {
namespace {

using testing::StoreTest;

// Runs LoadSettings against files built in a fresh root and compares the global tables with the
// values each file should give. Files 22 and 33 hold ten records per balance or valve, while the
// tables hold ten slots per balance but six per valve: record 62 is field 2 of valve 7 and lands
// in ValveTable[38]. The tables are globals that outlive a test, so a test sets beforehand
// whatever it expects a load to leave alone. W190Rec builds the calibration records byte by byte.
// The registry test at the end needs no files and checks the names and index ranges of the tables.
class SettingsTest : public StoreTest {
 protected:
  // Seconds take bytes 0..1, the amount bytes 2..5 and the tag bytes 6..9. The layout is spelled
  // out here apart from the one in w190.cpp, so an offset changed there shows up as a byte
  // mismatch.
  static std::string W190Rec(int16_t seconds, float amount, std::string_view tag = "    ") {
    std::string r(10, ' ');
    store::PutInt16(r, 0, seconds);
    store::PutSingle(r, 2, amount);
    store::PutText(r, 6, tag, 4);
    return r;
  }
};

TEST_F(SettingsTest, EmptyInstallationGetsFilesAndDefaults) {
  BalanceSlot(1).latest = 123.0f;  // run-time fields are not the loader's
  BalanceSlot(1).state = kBalanceStable;
  StirTable[0] = -1;
  LoadSettings();
  EXPECT_EQ(Bytes(ParamFileName(22)).size(), 3200u);
  EXPECT_EQ(Bytes(ParamFileName(33)).size(), 3200u);
  EXPECT_EQ(Bytes(ParamFileName(44)).size(), 2000u);
  std::string w190 = Bytes(kW190FileName);
  ASSERT_EQ(w190.size(), 1900u);
  EXPECT_EQ(w190.substr(0, 10), W190Rec(10, 58.0f));
  EXPECT_EQ(w190.substr(1890, 10), W190Rec(10, 58.0f));
  EXPECT_FALSE(Exists(ParamFileName(93)));  // maintenance switch off

  EXPECT_EQ(AxisConfigCode, std::string(10, ' '));
  EXPECT_EQ(AxisCount, 5);
  for (int b = 1; b <= 6; ++b) {
    const auto bal = BalanceSlot(b);
    EXPECT_FLOAT_EQ(bal.interval, 0.75f) << b;
    EXPECT_FLOAT_EQ(bal.coefficient, 1.0f) << b;
    EXPECT_FLOAT_EQ(bal.tolerance, 0.0f) << b;
    EXPECT_EQ(BalanceSign[b], 0);
    EXPECT_EQ(BalanceFormat[b], "######0");
    EXPECT_EQ(BalanceMaxWeight[b], 0);
  }
  EXPECT_EQ(BalanceSlot(1).latest, 123.0f);
  EXPECT_EQ(BalanceSlot(1).state, kBalanceStable);
  EXPECT_EQ(StirTable[0], -1);
  for (int v = 1; v <= 13; ++v) {
    const auto valve = ValveSlot(v);
    const bool fixed = v == 1 || v == 2 || v == 5 || v == 6;
    EXPECT_FLOAT_EQ(valve.calSeconds, 10.0f) << v;
    EXPECT_FLOAT_EQ(valve.calGrams, fixed ? 58.0f : (v <= 6 ? 50.0f : 100.0f)) << v;
    EXPECT_FLOAT_EQ(valve.minPulseFull, 0.0f);
    EXPECT_FLOAT_EQ(valve.minPulseWeak, 0.0f);
    EXPECT_FLOAT_EQ(valve.responseFactor, 0.75f);
    EXPECT_FLOAT_EQ(valve.responseOffset, 0.0f);
  }
  EXPECT_EQ(StirTable[22], 0);
  EXPECT_EQ(StirTable[23], 3);
  EXPECT_EQ(StirTable[28], 7);
  EXPECT_EQ(StirTable[26], 200);
  EXPECT_EQ(StirTable[27], 200);
  EXPECT_EQ(BottleCalSeconds[1], 10);
  EXPECT_FLOAT_EQ(BottleCalAmount[190], 58.0f);
}

TEST_F(SettingsTest, AxisConfiguration) {
  struct Case {
    const char* text;
    int16_t count;
  } cases[] = {
      {"", 5},          {"6666666666", 6},  {"0111111110", 5},
      {"666666666", 5}, {" 6666666666", 5}, {"66666666667", 6},
  };
  for (const Case& c : cases) {
    ParamRecord = Rec20(c.text);  // as it stands, leading blank included
    AccessParamRecord(kParamPut, 24, 44);
    LoadSettings();
    EXPECT_EQ(AxisCount, c.count) << '"' << c.text << '"';
    EXPECT_EQ(AxisConfigCode, Rec20(c.text).substr(0, 10));
  }
}

TEST_F(SettingsTest, BalanceFields) {
  BalanceFormat[1] = "######0.0";
  struct Case {
    const char* places;
    const char* format;
  } cases[] = {
      {"2", "######0.00"},  {"7", "######0"},       {"2.5", "######0"}, {"4", "######0.0000"},
      {"3", "######0.000"}, {"2.5", "######0.000"}, {"-1", "######0"},
  };
  for (const Case& c : cases) {
    WriteParamText(22, 4, c.places);
    LoadSettings();
    EXPECT_EQ(BalanceFormat[1], c.format) << c.places;
  }
  struct Limit {
    int16_t record;
    const char* text;
    float want;
  } limits[] = {
      {1, "0.3", 0.5f},   {1, "0.9", 0.9f},   {1, "1.2", 1.0f},
      {2, "0.5", 0.75f},  {2, "0.98", 0.98f}, {2, "1.5", 1.0f},
      {5, "0.02", 0.02f}, {5, "0.05", 0.03f}, {5, "-1", 0.0f},
  };
  // The field of balance 1 that each of its records fills.
  auto field = [](int16_t record) -> float& {
    const auto bal = BalanceSlot(1);
    return record == 1 ? bal.interval : record == 2 ? bal.coefficient : bal.tolerance;
  };
  for (const Limit& l : limits) {
    WriteParamText(22, l.record, l.text);
    LoadSettings();
    EXPECT_FLOAT_EQ(field(l.record), l.want) << "record " << l.record << " = " << l.text;
  }
  WriteParamText(22, 13, "-");
  WriteParamText(22, 16, "3000.4");
  WriteParamText(22, 56, "250.5");
  LoadSettings();
  EXPECT_EQ(BalanceSign[2], 1);
  EXPECT_EQ(BalanceMaxWeight[2], 3000);
  EXPECT_EQ(BalanceMaxWeight[6], 250);  // half to even
}

TEST_F(SettingsTest, ValveFields) {
  WriteParamText(33, 32, "80");   // valve 4, amount
  WriteParamText(33, 62, "80");   // valve 7, amount
  WriteParamText(33, 12, "30");   // valve 2, amount: always 58
  WriteParamText(33, 11, "5");    // valve 2, seconds: always 10
  WriteParamText(33, 61, "7.5");  // valve 7, seconds
  WriteParamText(33, 3, "0.05");  // valve 1: field 4 below field 3 takes it
  WriteParamText(33, 4, "0.01");
  WriteParamText(33, 23, "0.5");  // valve 3: field 3 above 0.1
  WriteParamText(33, 24, "0.2");
  WriteParamText(33, 45, "0.9");
  WriteParamText(33, 46, "0.5");
  WriteParamText(33, 102, "123.456");  // valve 11, 8 characters
  LoadSettings();
  EXPECT_FLOAT_EQ(ValveSlot(4).calGrams, 50.0f);  // beyond 15..70 on valves 1..6
  EXPECT_FLOAT_EQ(ValveSlot(7).calGrams, 80.0f);
  EXPECT_FLOAT_EQ(ValveSlot(2).calGrams, 58.0f);
  EXPECT_FLOAT_EQ(ValveSlot(2).calSeconds, 10.0f);
  EXPECT_FLOAT_EQ(ValveSlot(7).calSeconds, 7.5f);
  EXPECT_FLOAT_EQ(ValveSlot(1).minPulseFull, 0.05f);
  EXPECT_FLOAT_EQ(ValveSlot(1).minPulseWeak, 0.05f);
  EXPECT_FLOAT_EQ(ValveSlot(3).minPulseFull, 0.1f);
  EXPECT_FLOAT_EQ(ValveSlot(3).minPulseWeak, 0.06f);
  EXPECT_FLOAT_EQ(ValveSlot(5).responseFactor, 0.9f);
  EXPECT_FLOAT_EQ(ValveSlot(5).responseOffset, 0.02f);
  EXPECT_FLOAT_EQ(ValveSlot(11).calGrams, 123.456f);
}

TEST_F(SettingsTest, GeneralSettingsAndStirrer) {
  for (int c = 1; c <= 9; ++c)
    WriteParamText(44, static_cast<int16_t>(39 + c), std::to_string(c * 10) + ".5");
  WriteParamText(44, 37, "17");  // one character only
  WriteParamText(44, 29, "-9999");
  WriteParamText(44, 19, "125");  // two characters
  WriteParamText(44, 20, "1");
  WriteParamText(44, 17, "100");
  WriteParamText(44, 18, "150");
  WriteParamText(44, 22, "99999");
  LoadSettings();
  EXPECT_EQ(DispenseOptions[1], 10);
  EXPECT_EQ(DispenseOptions[3], 30);  // 30.5: half to even
  EXPECT_EQ(DispenseOptions[9], 90);
  EXPECT_EQ(DispenseOptions[0], 0);
  EXPECT_EQ(DispenseOptions[10], 0);
  EXPECT_EQ(FullStrengthMode, 1);
  EXPECT_EQ(PlcSpecialCode, -9999);
  EXPECT_EQ(StirTable[22], 12);
  EXPECT_EQ(StirTable[23], 3);
  EXPECT_EQ(StirTable[28], 70);
  EXPECT_EQ(StirTable[26], 200);
  EXPECT_EQ(StirTable[27], 15000);
}

TEST_F(SettingsTest, BottleCalibrationFile) {
  std::string file;
  for (int p = 1; p <= 190; ++p)
    file += W190Rec(static_cast<int16_t>(p % 50 + 1), 20.0f + static_cast<float>(p));
  file.replace(40, 10, W190Rec(0, -1.0f));            // bottle 5
  file.replace(50, 10, W190Rec(101, std::nanf("")));  // bottle 6
  file.replace(60, 10, W190Rec(-32768, INFINITY));    // bottle 7
  file.replace(70, 10, W190Rec(100, 1e-30f));         // bottle 8
  SetBytes(kW190FileName, file.substr(0, 1895));      // bottle 190 cut short
  LoadSettings();
  EXPECT_EQ(BottleCalSeconds[5], 10);
  EXPECT_FLOAT_EQ(BottleCalAmount[5], 58.0f);
  EXPECT_EQ(BottleCalSeconds[6], 10);
  EXPECT_FLOAT_EQ(BottleCalAmount[6], 58.0f);
  EXPECT_EQ(BottleCalSeconds[7], 10);
  EXPECT_FLOAT_EQ(BottleCalAmount[7], 58.0f);
  EXPECT_EQ(BottleCalSeconds[8], 100);
  EXPECT_FLOAT_EQ(BottleCalAmount[8], 1e-30f);
  EXPECT_EQ(BottleCalSeconds[9], 10);
  EXPECT_FLOAT_EQ(BottleCalAmount[9], 29.0f);
  EXPECT_EQ(BottleCalSeconds[190], 10);  // the short record reads blank
  EXPECT_FLOAT_EQ(BottleCalAmount[190], 58.0f);
  EXPECT_EQ(Bytes(kW190FileName).size(), 1895u);  // a reader never repairs
}

TEST_F(SettingsTest, W190AccessCountsGetsAndPuts) {
  int16_t n = 0;
  // Even a plain count creates the file with its default records, which is why a fresh root
  // reports 190.
  AccessW190Record(0, n);
  EXPECT_EQ(n, 190);
  W190Seconds = 25;
  W190Amount = 12.5f;
  W190Tag = "ab";
  AccessW190Record(2, 3);
  // Cleared so that the 25 expected below can only come from the file.
  W190Seconds = 0;
  AccessW190Record(1, 3);
  EXPECT_EQ(W190Seconds, 25);
  EXPECT_FLOAT_EQ(W190Amount, 12.5f);
  EXPECT_EQ(W190Tag, "ab  ");
  EXPECT_EQ(Bytes(kW190FileName).substr(20, 10), W190Rec(25, 12.5f, "ab"));
  // The buffer still holds record 3, so the zeros below prove that a failed get blanks it.
  AccessW190Record(1, 500);  // past the end
  EXPECT_EQ(W190Seconds, 0);
  EXPECT_EQ(W190Amount, 0.0f);
}

TEST_F(SettingsTest, SlotMaintenanceSwitch) {
  struct Case {
    const char* text;
    bool runs;
  } cases[] = {
      {"01", true},  {"10", true}, {"11", true}, {"1", true},
      {"00", false}, {"", false},  {"2", false},
  };
  for (const Case& c : cases) {
    AccessParamRecord(kParamDelete, 0, 93);
    WriteParamText(44, 25, c.text);
    LoadSettings();
    EXPECT_EQ(Exists(ParamFileName(93)), c.runs) << '"' << c.text << '"';
  }
}

TEST_F(SettingsTest, NumbersBeyondTheirTypesTakeLimitsOrDefaults) {
  WriteParamText(22, 1, "1e99");  // beyond a single: reads as 0 -> 0.75
  WriteParamText(22, 2, "-1e99");
  WriteParamText(22, 6, "99999");  // beyond 16 bits
  WriteParamText(33, 61, "1e50");  // valve 7 seconds -> default 10
  WriteParamText(44, 29, "99999");
  WriteParamText(22, 16, "-99999");
  WriteParamText(44, 18, "1e39");
  LoadSettings();
  EXPECT_FLOAT_EQ(BalanceSlot(1).interval, 0.75f);
  EXPECT_FLOAT_EQ(BalanceSlot(1).coefficient, 1.0f);
  EXPECT_EQ(BalanceMaxWeight[1], 32767);
  EXPECT_FLOAT_EQ(ValveSlot(7).calSeconds, 10.0f);
  EXPECT_EQ(PlcSpecialCode, 32767);
  EXPECT_EQ(BalanceMaxWeight[2], -32768);
  EXPECT_EQ(StirTable[26], 200);
}

// Random bytes in every file the loader reads: it never crashes, and every
// limited element stays inside its limits.
TEST_F(SettingsTest, CorruptFilesKeepEveryTableInsideItsLimits) {
  std::mt19937 rng(20240105);
  auto noise = [&rng](size_t n, bool printable) {
    std::string s(n, ' ');
    const std::string digits = "0123456789.-+eE \t";
    for (char& c : s)
      c = printable ? digits[rng() % digits.size()] : static_cast<char>(rng() & 0xFF);
    return s;
  };
  for (int round = 0; round < 40; ++round) {
    const bool printable = round % 2 == 0;
    SetBytes(ParamFileName(22), noise(3200 + rng() % 40, printable));
    SetBytes(ParamFileName(33), noise(rng() % 3300, printable));
    SetBytes(ParamFileName(44), noise(rng() % 2100, printable));
    SetBytes(kW190FileName, noise(rng() % 2000, false));
    LoadSettings();
    for (int b = 1; b <= 6; ++b) {
      const auto bal = BalanceSlot(b);
      EXPECT_TRUE(bal.interval >= 0.5f && bal.interval <= 1.0f);
      EXPECT_TRUE(bal.coefficient >= 0.75f && bal.coefficient <= 1.0f);
      EXPECT_TRUE(bal.tolerance >= 0.0f && bal.tolerance <= 0.03f);
      EXPECT_EQ(BalanceFormat[b].rfind("######0", 0), 0u);
    }
    for (int v = 1; v <= 13; ++v) {
      const auto valve = ValveSlot(v);
      for (int e = 1; e <= 6; ++e) EXPECT_TRUE(std::isfinite(valve.Field(e)));
      if (v <= 6) {
        EXPECT_TRUE(valve.calGrams >= 15.0f && valve.calGrams <= 70.0f);
      }
      EXPECT_TRUE(valve.minPulseFull >= 0.0f && valve.minPulseFull <= 0.1f);
      EXPECT_TRUE(valve.minPulseWeak >= 0.0f && valve.minPulseWeak <= 0.06f);
      EXPECT_TRUE(valve.responseFactor >= 0.75f && valve.responseFactor <= 1.0f);
      EXPECT_TRUE(valve.responseOffset >= 0.0f && valve.responseOffset <= 0.02f);
    }
    for (int p = 1; p <= 190; ++p) {
      EXPECT_TRUE(BottleCalSeconds[p] >= 1 && BottleCalSeconds[p] <= 100);
      EXPECT_TRUE(BottleCalAmount[p] > 0.0f && std::isfinite(BottleCalAmount[p]));
    }
    EXPECT_GE(StirTable[23], 3);
    EXPECT_TRUE(StirTable[28] >= 7 && StirTable[28] <= 70);
    EXPECT_TRUE(StirTable[26] >= 200 && StirTable[26] <= 15000);
    EXPECT_TRUE(StirTable[27] >= 200 && StirTable[27] <= 15000);
    EXPECT_TRUE(AxisCount == 5 || AxisCount == 6);
  }
}

TEST_F(SettingsTest, ResetBalanceReadingsMarksOneBalance) {
  for (float& x : BalanceTable) x = 1.0f;
  ResetBalanceReadings(2);
  const auto bal = BalanceSlot(2);
  EXPECT_EQ(bal.sample1, -999999.0f);
  EXPECT_EQ(bal.sample2, -99998.0f);
  EXPECT_EQ(bal.sample3, -99997.0f);
  EXPECT_EQ(bal.state, 12.0f);
  EXPECT_FALSE(HasStableReading(2));
  EXPECT_EQ(bal.coefficient, 1.0f);
  EXPECT_EQ(BalanceSlot(1).sample1, 1.0f);
  EXPECT_TRUE(HasStableReading(1));
  ResetBalanceReadings(7);  // no such balance: nothing outside the table
  ResetBalanceReadings(0);
  EXPECT_EQ(BalanceSlot(6).latest, 1.0f);
  EXPECT_FALSE(HasStableReading(0));
  EXPECT_FALSE(HasStableReading(7));
}

// The named fields are the station's own elements of the tables (the
// scenario runner, `var` and the stored files number them so).
TEST(TableSlots, FieldsAreTheStationsElements) {
  EXPECT_EQ(&BalanceSlot(1).sample1, &BalanceTable[1]);
  EXPECT_EQ(&BalanceSlot(2).state, &BalanceTable[18]);
  EXPECT_EQ(&BalanceSlot(5).latest, &BalanceTable[50]);
  EXPECT_EQ(&BalanceSlot(6).latest, &BalanceTable[60]);
  EXPECT_EQ(&BalanceSlot(3).Sample(2), &BalanceTable[22]);
  EXPECT_EQ(&ValveSlot(1).calSeconds, &ValveTable[1]);
  EXPECT_EQ(&ValveSlot(12).calGrams, &ValveTable[68]);
  EXPECT_EQ(&ValveSlot(13).responseOffset, &ValveTable[78]);
  EXPECT_EQ(&ValveSlot(4).Field(5), &ValveTable[23]);
}

}  // namespace
}  // namespace dp

namespace dp {
namespace {

// The scenario runner and the service dump reach the tables by these names.
TEST(StoreRegistry, TablesAreRegisteredWithTheirIndexRanges) {
  struct Case {
    const char* name;
    int hi;
    bool array;
  } cases[] = {
      {"BalanceTable", 60, true},     {"BalanceSign", 6, true},
      {"BalanceFormat", 6, true},     {"BalanceMaxWeight", 6, true},
      {"ValveTable", 96, true},       {"DispenseOptions", 10, true},
      {"StirTable", 30, true},        {"BottleCalSeconds", 190, true},
      {"BottleCalAmount", 190, true}, {"SlotGroups", 22, true},
      {"AxisConfigCode", 0, false},   {"AxisCount", 0, false},
      {"FullStrengthMode", 0, false}, {"PlcSpecialCode", 0, false},
      {"ParamRecord", 0, false},      {"StationNumber", 0, false},
      {"LanguageNumber", 0, false},   {"CaptionText", 0, false},
      {"W190Seconds", 0, false},      {"SolutionRecord.PreparedAt", 0, false},
  };
  for (const Case& c : cases) {
    const VarRef* v = Registry::Global().Find(c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->IsArray(), c.array) << c.name;
    if (c.array) {
      EXPECT_EQ(v->Lo(), 0) << c.name;
      EXPECT_EQ(v->Hi(), c.hi) << c.name;
    }
  }
}

}  // namespace
}  // namespace dp
