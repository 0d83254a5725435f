// adlc7a: the axis report (running flag, state code, position of each axis,
// from register 208 on) into AxisTable; to5555as: while the moving parts are
// at rest, 0 into the PLC's command register 1600. The PC sends no axis
// commands of its own.
#include "plc/qx09plc.h"
#include "plc/tables.h"
#include "store/settings.h"

namespace dp::plc {

namespace {

constexpr int kAxisReportRegister = 208;
constexpr int kCommandRegister = 1600;
constexpr int kMaxAxes = 6;  // AxisTable holds six axes

bool ValidState(double code) { return code >= 0 && code <= 5; }

}  // namespace

void QX09PLC::adlc7a(int16_t& flag) {
  flag = 0;
  const int axes = AxisCount;
  if (axes < 1 || axes > kMaxAxes) {  // no report of that size exists
    flag = 1;
    return;
  }
  opokaaa(51, 3 * axes, kAxisReportRegister);
  int32_t item[3 * kMaxAxes + 1];
  for (int i = 1; i <= 3 * axes; ++i) item[i] = PlcData[i];
  for (int a = 1; a <= axes; ++a) {
    const int s = (a - 1) * 20;
    const int32_t running = item[3 * a - 2];
    if (running != 0 && running != 1) continue;  // (a silent PLC changes nothing)
    AxisTable[s + 5] = static_cast<float>(running);
    if (!ValidState(item[3 * a - 1])) flag = 1;
    AxisTable[s + 6] = static_cast<float>(item[3 * a - 1]);
    AxisTable[s + 13] = static_cast<float>(item[3 * a]);
  }
}

void QX09PLC::to5555as(int16_t which) {
  (void)which;
  const bool atRest =
      AxisTable[45] == 0 && AxisTable[65] == 0 && AxisTable[85] == 0 && AxisTable[105] == 0;
  if (!atRest || !ValidState(AxisTable[86]) || !ValidState(AxisTable[106])) return;
  PlcData[1] = 0;
  opokaaa(61, 1, kCommandRegister);
}

}  // namespace dp::plc
