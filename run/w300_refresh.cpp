// The refresh of the dose job monitor, every 5 ms: the reading and its
// status colour, then (once the job has its reference weight) the valve
// time, the job's figures, what is still missing and the progress bar; a
// second after the job ended the window stores its position and closes.
#include <cmath>

#include "core/clock.h"
#include "core/format.h"
#include "core/val.h"
#include "plc/tables.h"
#include "plc/water_outputs.h"
#include "run/w300.h"
#include "store/settings.h"
#include "ui/event_loop.h"

namespace dp::run {

void W300::Timer1_Timer() {
  if (!IsLoaded() || MonitorSlot < 1 || MonitorSlot > 5) return;
  const int k = MonitorSlot;
  const int j = (k - 1) * 20;
  const int b = (k - 1) * 10;
  const float now = TimeOfDay();
  // 1.
  Label1(0).SetCaption(Format(BalanceTable[b + 10], BalanceFormat[k]));
  const int status = CInt(BalanceTable[b + 8]);
  Label1(0).SetBackColor(status >= 0 && status <= 15 ? status : 12);
  // A job posted again while the window stood open has not ended yet.
  if (DoseJobTable[j + 1] > 0) MonitorCloseClock = 0;
  // 2.
  if (DoseJobTable[j + 19] != 0) ShowJob(now);
  // 10. A second after the job ended the window closes.
  if (DoseJobTable[j + 1] != 0) return;
  if (MonitorCloseClock == 0) MonitorCloseClock = now;
  ui::EventLoop::Get().DoEvents();
  if (!IsLoaded()) return;
  if (SecondsSince(now, MonitorCloseClock) >= 1) {
    getput(5, MonitorSlot);
    Unload();
  }
}

void W300::ShowJob(float now) {
  const int k = MonitorSlot;
  const int j = (k - 1) * 20;
  const int b = (k - 1) * 10;
  const std::string& pattern = BalanceFormat[k];
  // 3. The valve: seconds left of the opening, or the last pulse time.
  const int c = CInt(DoseJobTable[j + 7]);
  const float started = c >= 1 && c <= 13 ? plc::OutputStartTime(c) : 0;
  if (started != 0) {
    Label1(12).SetCaption(Format(TimedOutputTable[c] - (now - started), "##0.0"));
    Label1(12).SetBackColor(12);
  } else {
    Label1(12).SetCaption(Format(DoseJobTable[j + 18], "##0.00#"));
    Label1(12).SetBackColor(0);
  }
  // 4.
  Label1(1).SetCaption(Format(DoseJobTable[j + 19], pattern));
  Label1(5).SetCaption(Format(std::fabs(now - DoseJobTable[j + 13]), "###0.0"));
  Label1(6).SetCaption(Format(DoseJobTable[j + 14], "###0"));
  Label1(7).SetCaption(Format(BalanceTable[b + 4], "###0.00"));
  // 5., 6.
  const float reading = BalanceTable[b + 10];
  MonitorDelivered = BalanceSign[k] != 0 ? DoseJobTable[j + 19] - reading : reading - DoseJobTable[j + 19];
  const float target = DoseJobTable[j + 11];
  float missing = target - MonitorDelivered;
  if (target == 0) return;  // no target: nothing to measure against
  const float percent = missing / target * 100;
  if (!(std::fabs(percent) <= 100)) return;
  // 7.
  Label1(8).SetCaption(Format(percent, "###0.00") + "%");
  // 8. An overshoot of more than 0.5 g shows the target, greyed.
  if (missing < -0.5f) {
    missing = target;
    Label1(2).SetForeColor(8);
  } else {
    Label1(2).SetForeColor(11);
  }
  Label1(2).SetCaption(Format(missing, pattern));
  // 9. The bar against the target line at 85 % of the width.
  ui::Control& p = Picture1();
  const float width = static_cast<float>(p.Width());
  const float mark = 0.85f * width;
  const float markWidth = 0.01f * width;
  const float bar = MonitorDelivered / target * mark;
  p.Cls();
  p.DrawBox(0, 90, static_cast<int>(std::lround(bar)), 210, Color::Palette(12));
  p.DrawBox(static_cast<int>(std::lround(mark)), 0, static_cast<int>(std::lround(mark + markWidth)), p.Height(),
            Color::Palette(11));
}

}  // namespace dp::run
