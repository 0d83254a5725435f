// The demonstration installation: what a station has on its disk after the
// recipe program and a few days of work, sized for the simulated machine.
// Each file is written only when it does not exist yet.
#include <cmath>
#include <filesystem>
#include <string>

#include "core/clock.h"
#include "core/format.h"
#include "core/paths.h"
#include "store/binary_fields.h"
#include "store/data_files.h"
#include "store/data_folders.h"
#include "store/demo_install.h"
#include "store/file44.h"
#include "store/param_record.h"
#include "store/record_file.h"
#include "store/settings.h"

namespace dp {

namespace {

bool Absent(std::string_view windowsPath) {
  auto p = MapPath(windowsPath);
  std::error_code ec;
  return p && !std::filesystem::exists(*p, ec);
}

// The date and time `hours` before now.
DateTime HoursAgo(double hours) {
  DateTime now = CurrentDateTime();
  double t = static_cast<double>(DaysFromCivil(now.year, now.month, now.day)) * 86400 +
             now.hour * 3600.0 + now.minute * 60.0 - hours * 3600.0;
  const auto days = static_cast<int64_t>(std::floor(t / 86400));
  auto secs = static_cast<int64_t>(t - static_cast<double>(days) * 86400);
  DateTime d;
  CivilFromDays(days, d.year, d.month, d.day);
  d.hour = static_cast<int>(secs / 3600);
  d.minute = static_cast<int>(secs % 3600 / 60);
  return d;
}

struct DemoDye {
  const char* name;
  const char* description;
  const char* shelfLifeHours;
  float strong, weak;  // percent, in bottles 2k - 1 and 2k
};

const DemoDye kDyes[] = {
    {"RED 1", "Reactive red, bright", "168", 1.0f, 0.1f},
    {"YELLOW 3", "Reactive yellow, golden", "168", 1.0f, 0.1f},
    {"BLUE 2", "Reactive blue, royal", "168", 2.0f, 0.2f},
    {"NAVY 5", "Reactive navy", "240", 2.0f, 0.5f},
    {"BLACK 8", "Reactive black, deep", "240", 4.0f, 1.0f},
    {"ORANGE 4", "Reactive orange", "168", 1.0f, 0.1f},
    {"TURQ 15", "Turquoise, phthalocyanine", "72", 1.0f, 0.25f},
    {"VIOLET 5", "Reactive violet", "168", 1.0f, 0.1f},
    {"BROWN 11", "Reactive brown", "", 2.0f, 0.5f},
    {"GREEN 19", "Reactive green", "120", 1.0f, 0.1f},
    {"SCARLET 3", "Acid scarlet", "168", 0.5f, 0.05f},
    {"GREY 7", "Disperse grey", "", 1.0f, 0.2f},
};

void SetSlot(std::string& r, int slot, float concentration, int16_t bottle) {
  store::PutSingle(r, CatalogueConcentrationAt(slot), concentration);
  store::PutInt16(r, CatalogueBottleAt(slot), bottle);
}

// Notes the file, and whether it is to be written (it is not there yet).
bool Note(std::vector<InstalledFile>& files, const std::string& name) {
  const bool write = Absent(name);
  files.push_back({name, write});
  return write;
}

void WriteCatalogue(std::vector<InstalledFile>& files) {
  const std::string name = *CatalogueFileName(1);
  if (!Note(files, name)) return;
  std::string file;
  int k = 0;
  for (const DemoDye& d : kDyes) {
    ++k;
    std::string r(kCatalogueRecordLength, ' ');
    store::PutText(r, 0, d.name, 12);
    for (int slot = 1; slot <= kCatalogueSlots; ++slot) SetSlot(r, slot, 0.0f, 0);
    SetSlot(r, 1, d.strong, static_cast<int16_t>(2 * k - 1));
    SetSlot(r, 2, d.weak, static_cast<int16_t>(2 * k));
    store::PutText(r, 36, d.shelfLifeHours, 4);
    store::PutText(r, 41, "%", 3);
    store::PutText(r, 142, d.description, 50);
    for (size_t i = 231; i < 235; ++i) r[i] = '\0';
    file += r;
  }
  if (auto p = MapPath(name)) store::ReplaceFile(*p, file);
}

// A few bottles of station 1 with preparations of the last days.
void WriteSolutionRecords(std::vector<InstalledFile>& files) {
  if (!Note(files, *SolutionFileName(1))) return;
  struct Prep {
    int16_t bottle;
    double hoursAgo;
    float stock, prep;
    int16_t cold;
    float actual;
    const char* use300;
  };
  const Prep preps[] = {
      {1, 2.5, 100.0f, 1.0f, 60, 1.0012f, "1"},  {2, 2.0, 1.0f, 0.1f, 60, 0.0998f, "0"},
      {3, 26.0, 100.0f, 1.0f, 70, 0.9987f, "1"}, {4, 25.5, 1.0f, 0.1f, 70, 0.1003f, "0"},
      {5, 80.0, 100.0f, 2.0f, 50, 2.0021f, "1"}, {13, 190.0, 100.0f, 1.0f, 60, 1.0004f, "1"},
  };
  const int16_t saved = StationNumber;
  StationNumber = 1;
  for (const Prep& p : preps) {
    SolutionRecordData s;
    s.CupCapacity = 500;
    s.StockPercent = p.stock;
    s.PrepPercent = p.prep;
    s.ColdWaterPercent = p.cold;
    s.HotWaterPercent = static_cast<float>(100 - p.cold);
    s.ActualConcentration = p.actual;
    s.ErrorPercent = (p.actual - p.prep) / p.prep * 100.0f;
    DateTime t = HoursAgo(p.hoursAgo);
    s.PreparedAt = store::Fixed(Format(t.year, "0000") + "/" + Format(t.month, "00") + "/" +
                                    Format(t.day, "00") + " " + Format(t.hour, "00") + ":" +
                                    Format(t.minute, "00"),
                                20);
    s.TransferRatio = 1.0f;
    s.Use300g = p.use300;
    s.ManualAddition = "0";
    s.TotalWeightText = "500.0";
    SolutionRecord = s;
    AccessSolutionRecord(kSolutionPut, p.bottle);
  }
  StationNumber = saved;
}

// Valves 11 and 12 deliver 10 g/s on the simulated machine, valve 13 1 g/s:
// ten-second calibration shots of 100 g, 100 g and 10 g.
void WriteValveCalibration(std::vector<InstalledFile>& files) {
  if (!Note(files, ParamFileName(kValveFile))) return;
  struct Cal {
    int valve;
    const char* grams;
  } cals[] = {{11, "100.00"}, {12, "100.00"}, {13, "10.00"}};
  for (const Cal& c : cals) {
    WriteParamText(kValveFile, static_cast<int16_t>((c.valve - 1) * 10 + 1), "10");
    WriteParamText(kValveFile, static_cast<int16_t>((c.valve - 1) * 10 + 2), c.grams);
  }
}

// Balance 5 (3 kg) shows hundredths of a gram, balance 6 (300 g)
// thousandths, as the simulated balances weigh; each with its stability
// interval, stability difference and highest usable weight.
void WriteBalanceCoefficients(std::vector<InstalledFile>& files) {
  if (!Note(files, ParamFileName(kBalanceFile))) return;
  // Balance 6 carries the dye box and weighs by loss ("-"): what is taken
  // from the box counts positive.
  struct Coefficients {
    int balance;
    const char* sign;
    const char* decimals;
    const char* difference;
    const char* highest;
  } bal[] = {{5, "+", "2", "0.02", "3000"}, {6, "-", "3", "0.003", "300"}};
  for (const Coefficients& b : bal) {
    const int s = (b.balance - 1) * 10;
    WriteParamText(kBalanceFile, static_cast<int16_t>(s + 1), "0.75");
    WriteParamText(kBalanceFile, static_cast<int16_t>(s + 2), "1");
    WriteParamText(kBalanceFile, static_cast<int16_t>(s + 3), b.sign);
    WriteParamText(kBalanceFile, static_cast<int16_t>(s + 4), b.decimals);
    WriteParamText(kBalanceFile, static_cast<int16_t>(s + 5), b.difference);
    WriteParamText(kBalanceFile, static_cast<int16_t>(s + 6), b.highest);
  }
}

// The simulated line is on serial port 1.
void WriteGeneralSettings(std::vector<InstalledFile>& files) {
  if (!Note(files, ParamFileName(file44::kFile))) return;
  WriteParamText(file44::kFile, file44::kComPort, "1");
}

// Calibration intervals and a short calibration history of balances 5 and 6.
void WriteCalibrationLogs(std::vector<InstalledFile>& files) {
  if (Note(files, TimeLogFileName(0))) {
    for (int16_t item = 1; item <= 6; ++item) {
      TimeLogRecord = std::string(kTimeLogRecordLength, ' ');
      TimeLogRecord.replace(12, 4, Format(item >= 5 ? 30 : 0, "0000"));
      AccessTimeLog(kLogPut, item, 0);
    }
  }
  struct Entry {
    int16_t log;
    double daysAgo;
    double grams;
  } entries[] = {
      {5, 40, 2000.0},
      {5, 12, 2000.02},
      {6, 9, 200.0},
  };
  const bool write5 = Note(files, TimeLogFileName(5));
  const bool write6 = Note(files, TimeLogFileName(6));
  for (const Entry& e : entries) {
    if ((e.log == 5 && !write5) || (e.log == 6 && !write6)) continue;
    DateTime t = HoursAgo(e.daysAgo * 24);
    TimeLogRecord = store::Fixed(Format(t.year, "0000") + Format(t.month, "00") +
                                     Format(t.day, "00") + Format(t.hour, "00") +
                                     Format(t.minute, "00") + Format(e.grams, "0000000.00"),
                                 kTimeLogRecordLength);
    AccessTimeLog(kLogPut, 0, e.log);
  }
}

}  // namespace

std::vector<InstalledFile> CreateDemoInstallation() {
  CreateDataFolders();
  std::vector<InstalledFile> files;
  WriteCatalogue(files);
  WriteSolutionRecords(files);
  WriteValveCalibration(files);
  WriteBalanceCoefficients(files);
  WriteGeneralSettings(files);
  WriteCalibrationLogs(files);
  return files;
}

}  // namespace dp
