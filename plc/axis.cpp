// adlc7a: the axis report (running flag, state code, position of each axis,
// from register 208 on) into AxisTable; to5555as: while the moving parts are
// at rest, 0 into the PLC's command register 1600. The PC sends no axis
// commands of its own.
#include "plc/qx09plc.h"
#include "plc/registers.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "store/settings.h"

namespace dp::plc {

namespace {

constexpr int kMaxAxes = kAxisSlotCount;  // AxisTable holds six axes

bool ValidState(double code) { return code >= 0 && code <= 5; }

}  // namespace

void QX09PLC::adlc7a(int16_t& flag) {
  flag = 0;
  const int axes = AxisCount;
  if (axes < 1 || axes > kMaxAxes) {  // no report of that size exists
    flag = 1;
    return;
  }
  const TransactionResult report = Read(kAxisReportRegister, kAxisReportItemsPerAxis * axes);
  for (int a = 1; a <= axes; ++a) {
    const AxisFields axis = AxisSlot(a);
    const int first = kAxisReportItemsPerAxis * (a - 1);  // the axis's items follow it
    const int32_t running = report.Item(first + 1);
    if (running != 0 && running != 1) continue;  // (a silent PLC changes nothing)
    const int32_t state = report.Item(first + 2);
    axis.running = static_cast<float>(running);
    if (!ValidState(state)) flag = 1;
    axis.state = static_cast<float>(state);
    axis.position = static_cast<float>(report.Item(first + 3));
  }
}

void QX09PLC::to5555as(int16_t which) {
  (void)which;
  // The moving parts are axes 3 to 6; the state codes of 5 and 6 must be sound.
  const bool atRest = AxisSlot(3).running == 0 && AxisSlot(4).running == 0 &&
                      AxisSlot(5).running == 0 && AxisSlot(6).running == 0;
  if (!atRest || !ValidState(AxisSlot(5).state) || !ValidState(AxisSlot(6).state)) return;
  Write(kCommandRegister, {0});
}

}  // namespace dp::plc
