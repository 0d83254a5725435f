// LoadSettings: the parameter files turned into the settings tables, every
// value limited on the way in, in the loader's fixed order of steps.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/registry.h"
#include "core/val.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/slot_groups.h"
#include "store/table_slots.h"

namespace dp {

std::string AxisConfigCode(10, ' ');
int16_t AxisCount = 0;
float BalanceTable[61] = {};
int16_t BalanceSign[7] = {};
// Balances start with the whole-gram pattern, so a first load that finds a
// non-integral number of decimal places (which keeps the pattern as it was)
// never leaves a balance without one.
std::string BalanceFormat[7] = {"",        "######0", "######0", "######0",
                                "######0", "######0", "######0"};
int16_t BalanceMaxWeight[7] = {};
float ValveTable[97] = {};
int16_t DispenseOptions[11] = {};
int16_t FullStrengthMode = 0;
int16_t PlcSpecialCode = 0;
int16_t StirTable[31] = {};
int16_t BottleCalSeconds[191] = {};
float BottleCalAmount[191] = {};

namespace {

const bool registered = [] {
  auto& r = Registry::Global();
  r.Scalar("AxisConfigCode", AxisConfigCode);
  r.Scalar("AxisCount", AxisCount);
  r.Array("BalanceTable", BalanceTable);
  r.Array("BalanceSign", BalanceSign);
  r.Array("BalanceFormat", BalanceFormat);
  r.Array("BalanceMaxWeight", BalanceMaxWeight);
  r.Array("ValveTable", ValveTable);
  r.Array("DispenseOptions", DispenseOptions);
  r.Scalar("FullStrengthMode", FullStrengthMode);
  r.Scalar("PlcSpecialCode", PlcSpecialCode);
  r.Array("StirTable", StirTable);
  r.Array("BottleCalSeconds", BottleCalSeconds);
  r.Array("BottleCalAmount", BottleCalAmount);
  return true;
}();

// Characters 1..n of a record of a parameter file, as a single.
float ReadSingle(int16_t file, int record, int n) {
  return SettingSingle(ReadParamNumber(file, static_cast<int16_t>(record), n));
}

int16_t ReadWhole(int16_t file, int record, int n) {
  return CInt(ReadParamNumber(file, static_cast<int16_t>(record), n));
}

// Both comparisons are false for a NaN, which would pass through; the values given here have been
// through SettingSingle, which turns it into 0.
float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The axis configuration code of file 44, and from it the number of axes.
void LoadAxisConfiguration() {
  AccessParamRecord(kParamGet, file44::kAxisConfig, file44::kFile);
  AxisConfigCode = ParamChars(10);
  AxisCount = AxisConfigCode == "6666666666" ? 6 : 5;
}

// A balance's decimal places (its record 4) as its display pattern.
void SetBalanceFormat(int b, float x) {
  // Written as !(x > 0) so that a NaN is caught as well. Anything outside 0 to 4 becomes 0, which
  // also keeps the index below inside kPatterns.
  if (x > 4 || !(x > 0)) x = 0;
  static const char* const kPatterns[] = {"######0", "######0.0", "######0.00", "######0.000",
                                          "######0.0000"};
  // 2 selects "######0.00"; 2.5 selects nothing and the earlier pattern stays.
  if (x == std::floor(x)) BalanceFormat[b] = kPatterns[static_cast<int>(x)];
}

// The ten records of each balance in file 22: its stability interval,
// calibration coefficient, sign, display pattern, stability difference and
// maximum weight.
void LoadBalanceCoefficients() {
  for (int b = 1; b <= kBalanceCount; ++b) {
    const auto bal = BalanceSlot(b);
    for (int k = 1; k <= 10; ++k) {
      const int record = (b - 1) * 10 + k;
      float x = ReadSingle(kBalanceFile, record, 6);
      switch (k) {
        case 1:  // stability interval, s
          if (x == 0) x = 0.75f;
          bal.interval = Clamp(x, 0.5f, 1.0f);
          break;
        case 2:  // calibration coefficient
          if (x == 0) x = 1.0f;
          bal.coefficient = Clamp(x, 0.75f, 1.0f);
          break;
        case 3:  // sign
          BalanceSign[b] = ParamChars(1) == "-" ? 1 : 0;
          break;
        case 4:  // decimal places
          SetBalanceFormat(b, x);
          break;
        case 5:  // stability difference, g
          if (!(x > 0)) x = 0;
          if (x > 0.03f) x = 0.03f;
          bal.tolerance = x;
          break;
        case 6:  // maximum usable weight, g
          BalanceMaxWeight[b] = CInt(x);
          break;
        default:  // 7..10 are read and not used
          break;
      }
    }
  }
}

bool IsFixedValve(int v) { return v == 1 || v == 2 || v == 5 || v == 6; }

// The six coefficients of each valve in file 33 (records (v - 1) * 10 + 1..6).
void LoadValveCoefficients() {
  for (int v = 1; v <= kValveCount; ++v) {
    const auto valve = ValveSlot(v);
    for (int e = 1; e <= 6; ++e) {
      float x = ReadSingle(kValveFile, (v - 1) * 10 + e, 8);
      switch (e) {
        case 1:  // calibration seconds
          if (x == 0 || IsFixedValve(v)) x = 10.0f;
          break;
        case 2:  // calibration amount, g
          if (x == 0) x = 100.0f;
          if (IsFixedValve(v)) x = 58.0f;
          if (v <= 6 && (x < 15 || x > 70)) x = 50.0f;
          break;
        case 3:
          if (!(x > 0)) x = 0;
          if (x > 0.1f) x = 0.1f;
          break;
        case 4:
          if (!(x > valve.minPulseFull)) x = valve.minPulseFull;
          if (x > 0.06f) x = 0.06f;
          break;
        case 5: x = Clamp(x, 0.75f, 1.0f); break;
        case 6: x = Clamp(x, 0.0f, 0.02f); break;
      }
      valve.Field(e) = x;
    }
  }
}

// The dispense options 1..9 of file 44.
void LoadDispenseOptions() {
  for (int c = 1; c <= 9; ++c)
    DispenseOptions[c] = ReadWhole(file44::kFile, file44::kDispenseOptionsBase + c, 4);
}

// The switch of the slot maintenance (file 44).
bool SlotMaintenanceOn() {
  double sw = ReadParamNumber(file44::kFile, file44::kSlotMaintenance, 2);
  // Only 1, 10 and 11 switch it on; a 0 or a 2 leaves it off.
  return sw == 1 || sw == 10 || sw == 11;
}

// Each bottle's calibration seconds and amount from W190.DAT.
void LoadBottleCalibration() {
  for (int p = 1; p <= kBottleCalCount; ++p) {
    // Brings record p into W190Seconds and W190Amount, which the next lines copy before the
    // following pass replaces them.
    AccessW190Record(1, p);
    int16_t seconds = W190Seconds;
    float amount = SettingSingle(W190Amount);
    // Out of range means the default, not the nearest limit: 0 and 101 both become 10.
    BottleCalSeconds[p] = (seconds < 1 || seconds > 100) ? int16_t{10} : seconds;
    BottleCalAmount[p] = amount > 0 ? amount : 58.0f;
  }
}

// The stirrer's times, acceleration and rates of file 44, limited.
void LoadStirrerSettings() {
  StirTable[22] = ReadWhole(file44::kFile, file44::kStirTime, 2);
  int16_t stop = ReadWhole(file44::kFile, file44::kStirStopTime, 2);
  StirTable[23] = stop < 3 ? int16_t{3} : stop;
  StirTable[28] = CInt(Clamp(ReadSingle(file44::kFile, file44::kStirAcceleration, 3), 7.0f, 70.0f));
  StirTable[26] = CInt(Clamp(ReadSingle(file44::kFile, file44::kStirRate, 6), 200.0f, 15000.0f));
  StirTable[27] =
      CInt(Clamp(ReadSingle(file44::kFile, file44::kFastStirRate, 6), 200.0f, 15000.0f));
}

}  // namespace

float SettingSingle(double x) {
  constexpr double kLargestSingle = std::numeric_limits<float>::max();
  if (!std::isfinite(x) || std::fabs(x) > kLargestSingle) return 0.0f;
  return static_cast<float>(x);
}

// The steps share ParamRecord and write straight into the global tables, so a reader during a load
// can meet old and new values side by side.
void LoadSettings() {
  (void)registered;
  LoadAxisConfiguration();
  LoadBalanceCoefficients();
  LoadValveCoefficients();
  LoadDispenseOptions();
  FullStrengthMode = ReadWhole(file44::kFile, file44::kFullStrengthMode, 1);
  if (SlotMaintenanceOn()) MaintainSlotGroups();
  PlcSpecialCode = ReadWhole(file44::kFile, file44::kPlcSpecialCode, 5);
  LoadBottleCalibration();
  LoadStirrerSettings();
}

void ResetBalanceReadings(int b) {
  if (!IsBalance(b)) return;
  const auto bal = BalanceSlot(b);
  bal.sample1 = kImpossibleSample1;
  bal.sample2 = kImpossibleSample2;
  bal.sample3 = kImpossibleSample3;
  bal.state = kBalanceUnsettled;
}

bool HasStableReading(int b) { return IsBalance(b) && BalanceSlot(b).Settled(); }

}  // namespace dp
