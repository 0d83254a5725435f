// One tick of the poll timer: the PLC jobs in their fixed order. A tick never
// runs inside another (the timer does not re-enter, and the tick itself
// refuses to), nor inside a transaction of the window's start; it yields once
// after the axis report, and inside the guard and reply waits of its
// transactions. No tick starts once the program is ending.
#include "core/stop_request.h"
#include "plc/qx09plc.h"
#include "plc/registers.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "store/settings.h"
#include "ui/event_loop.h"

namespace dp::plc {

void QX09PLC::Timer1_Timer() {
  if (tickRunning_ || transactionOpen_ || StopRequested()) return;
  tickRunning_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{tickRunning_};

  // Axis report and the idle command register, unless the machine halted.
  if (MachineHalt == 0) {
    int16_t flag = 0;
    adlc7a(flag);
    if (flag == 0) to5555as(1);
  }
  // Other handlers run once.
  ui::EventLoop::Get().DoEvents();
  // The tick's own mailbox: a value for the command register.
  if (StirTable[0] >= 0) {
    const int32_t command = StirTable[0];
    StirTable[0] = kMailboxIdle;  // taken: a post made while it goes out stands
    Write(kCommandRegister, {command});
  }
  // Status registers, signals and stirrer; balances; dose jobs; timed
  // outputs. A post that could not be served ends the tick.
  if (!adlc7d()) return;
  if (!get888()) return;
  for (int s = 1; s <= kDoseSlotCount; ++s)
    if (DoseJobSlot(s).request > 0) z9bbb(s);
  adlc7b();
}

}  // namespace dp::plc
