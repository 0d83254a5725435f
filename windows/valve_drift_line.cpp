// The drift line of the settings window (valve_drift_line.h).
#include <cstdio>

#include "core/shown_texts.h"
#include "plc/table_slots.h"
#include "plc/valve_learning.h"
#include "store/captions.h"
#include "windows/valve_drift_line.h"

namespace dp::windows {

namespace {

// The caption record's text, else the table's: Chinese in language 2,
// English in the others.
std::string Said(int16_t record, Text id) {
  std::string t = Caption(record);
  if (!t.empty()) return t;
  return std::string(TextIn(LanguageNumber == 2 ? Language::Chinese : Language::English, id));
}

// Replaces the first occurrence only, and the 2 is the length of a mark such as %1. A caption that
// lacks the mark stays as it is, so a record may leave a value out.
void Put(std::string& text, const char* mark, const std::string& value) {
  if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, value);
}

std::string Fixed(float x, int decimals, bool sign = false) {
  char b[32];
  // With sign set, a positive value gets a plus: 15 at one decimal becomes +15.0.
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
    // Fetched afresh for each valve, because Put overwrites the marks in its copy. Valve 12 at
    // 11.5 against 10 turns "V%1 %2/%3 %4" into "V12 11.50/10.00 +15.0".
    std::string one = Said(kDriftValveCaption, Text::DriftValve);
    Put(one, "%1", std::to_string(valve));
    Put(one, "%2", Fixed(e.flow, 2));
    Put(one, "%3", Fixed(calibrated, 2));
    Put(one, "%4", Fixed(e.driftPercent, 1, true));
    line += (line.empty() ? "" : "; ") + one;
  }
  // Leaves before the advice is added, so that it never stands without a valve.
  if (line.empty()) return line;
  return line + " - " + Said(kDriftAdviceCaption, Text::DriftAdvice);
}

}  // namespace dp::windows
