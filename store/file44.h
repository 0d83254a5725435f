// Record map of parameter file 44, the general settings: one value per
// record; records 1..48 are the boxes Text1(0..47) of the settings window.
// Other code names a setting by these constants.
#pragma once

#include <cstdint>

namespace dp::file44 {

inline constexpr int16_t kFile = 44;

inline constexpr int16_t kComPort = 1;            // serial port number, 2 characters
inline constexpr int16_t kLanguage = 2;           // caption language, 1 character
inline constexpr int16_t kRecord3 = 3;            // "no.  1 ~ 10"
inline constexpr int16_t kCalibrationCup = 4;     // "校正杯位"
inline constexpr int16_t kMeterSecondsLimit = 5;  // "計量秒限1"
inline constexpr int16_t kMaxCupNumber = 6;       // "最大杯號"
inline constexpr int16_t kDrainCup = 7;           // "排液杯位"
inline constexpr int16_t kMeterCup = 8;           // "計量杯位"
inline constexpr int16_t kMeterCupInUse = 9;      // "計量位使用"
inline constexpr int16_t kMeterTolerance = 10;    // "計量允差"
inline constexpr int16_t kWater = 11;             // "Water  -1 or -80  ~  -99"
inline constexpr int16_t kBottleTare = 12;        // "瓶空重"
inline constexpr int16_t kRecord13 = 13;          // "<  0 ~ 200", PLC window start, 4 characters
inline constexpr int16_t kRecord14 = 14;          // "<A>  <D>  <AD>"
inline constexpr int16_t kBalanceCalDays = 15;    // "天平校正期限天"
inline constexpr int16_t kCalibrationCup2 = 16;   // "校正杯位"
inline constexpr int16_t kStirAcceleration = 17;  // -> StirTable[28], 3 characters
inline constexpr int16_t kStirRate = 18;          // -> StirTable[26], 6 characters
inline constexpr int16_t kStirTime = 19;          // -> StirTable[22], 2 characters
inline constexpr int16_t kStirStopTime = 20;      // -> StirTable[23], 2 characters
inline constexpr int16_t kFastStirMinutes = 21;   // fast-stir duration, 1 character
inline constexpr int16_t kFastStirRate = 22;      // -> StirTable[27], 6 characters
inline constexpr int16_t kSwap = 23;              // "swap (  0 or 1 )"
inline constexpr int16_t kAxisConfig = 24;        // -> AxisConfigCode, AxisCount, 10 characters
inline constexpr int16_t kSlotMaintenance = 25;   // slot maintenance switch, 2 characters
inline constexpr int16_t kRecord26 = 26;          // "> ? = 0"
inline constexpr int16_t kRecord27 = 27;          // "190  s"
inline constexpr int16_t kMinMeterWeight = 28;    // "最小計量重"
inline constexpr int16_t kPlcSpecialCode = 29;    // -> PlcSpecialCode, 5 characters
inline constexpr int16_t kLimit = 30;             // "限量"
inline constexpr int16_t kRecord31 = 31;          // "--   8  ~  16  ~"
inline constexpr int16_t kStopInput = 32;   // " STOP ( ON = 999 )", PLC window start, 3 characters
inline constexpr int16_t kAuto200g = 33;    // "1 = auto 200g   "
inline constexpr int16_t kRecord34 = 34;    // "+s 0.005 ~ 0.015", PLC window start, 6 characters
inline constexpr int16_t kAutoSecond = 35;  // " Auto Second", main window, 2 characters
inline constexpr int16_t kWaterStopMargin =
    36;  // "> 10  < 200  or  999", main window, 4 characters
inline constexpr int16_t kFullStrengthMode = 37;  // -> FullStrengthMode, 1 character
inline constexpr int16_t kBottomWater = 38;       // "底水重量", main window, 3 characters
inline constexpr int16_t kRecord39 = 39;          // "300g > ?", PLC window start, 4 characters
// Records 40..48 -> DispenseOptions[1..9], 4 characters each:
// record kDispenseOptionsBase + c for option c.
inline constexpr int16_t kDispenseOptionsBase = 39;
inline constexpr int16_t kDockedAutoWaterPercent = 40;  // "到位自動加水 %"      DispenseOptions[1]
inline constexpr int16_t kAutoWaterPercent = 41;  // "自動加水 %"          DispenseOptions[2]
inline constexpr int16_t kAutoSearchWater = 42;   // "自動搜尋加水"        DispenseOptions[3]
inline constexpr int16_t kTwoBalancePassPercent = 43;  // "雙天平通過 %"        DispenseOptions[4]
inline constexpr int16_t kDyeBoxTare = 44;      // "色料盒空重 "         DispenseOptions[5]
inline constexpr int16_t kBottleTare2 = 45;     // "瓶空重"              DispenseOptions[6]
inline constexpr int16_t kUse300gBalance = 46;  // "300g天平使用"        DispenseOptions[7]
inline constexpr int16_t kOneOrTwoStage = 47;   // " 1 段 或 2 段泡製"   DispenseOptions[8]
inline constexpr int16_t kMinAddition3kg = 48;  // "3kg 加料底限 g"      DispenseOptions[9]
inline constexpr int16_t kLastEntry = 51;       // main window: last value of its entry box

}  // namespace dp::file44
