// The drift line of the settings window (valve_drift_line.h).
#include <cstdio>

#include "plc/table_slots.h"
#include "plc/valve_learning.h"
#include "store/captions.h"
#include "windows/valve_drift_line.h"

namespace dp::windows {

namespace {

constexpr const char* kValveChinese = "閥 %1 實際 %2 g/s, 校正 %3 g/s (%4 %)";
constexpr const char* kValveEnglish = "Valve %1 delivers %2 g/s, calibrated %3 g/s (%4 %)";
constexpr const char* kAdviceChinese = "已偏移, 請重新校正";
constexpr const char* kAdviceEnglish = "drifted: recalibrate";

std::string Text(int16_t record, const char* chinese, const char* english) {
  std::string t = Caption(record);
  if (!t.empty()) return t;
  return LanguageNumber == 2 ? chinese : english;
}

void Put(std::string& text, const char* mark, const std::string& value) {
  if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, value);
}

std::string Fixed(float x, int decimals, bool sign = false) {
  char b[32];
  std::snprintf(b, sizeof b, sign ? "%+.*f" : "%.*f", decimals, static_cast<double>(x));
  return b;
}

}  // namespace

std::string ValveDriftLine() {
  std::string line;
  for (int valve = kHotWater; valve <= kSmallColdWater; ++valve) {
    const plc::ValveEstimate e = plc::LearnedValve(valve);
    if (!plc::DriftedFromCalibration(e)) continue;
    const float calibrated = plc::ValveFor(valve).calibratedFlow;
    std::string one = Text(kDriftValveCaption, kValveChinese, kValveEnglish);
    Put(one, "%1", std::to_string(valve));
    Put(one, "%2", Fixed(e.flow, 2));
    Put(one, "%3", Fixed(calibrated, 2));
    Put(one, "%4", Fixed(e.driftPercent, 1, true));
    line += (line.empty() ? "" : "; ") + one;
  }
  if (line.empty()) return line;
  return line + " - " + Text(kDriftAdviceCaption, kAdviceChinese, kAdviceEnglish);
}

}  // namespace dp::windows
