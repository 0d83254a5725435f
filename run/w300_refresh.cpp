// The refresh of the dose job monitor, every 5 ms: the reading and its
// status colour, then (once the job has its reference weight) the valve
// time, the job's figures, what is still missing and the progress bar; a
// second after the job ended the window stores its position and closes.
#include <cmath>

#include "core/clock.h"
#include "core/format.h"
#include "core/val.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"
#include "run/w300.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"

namespace dp::run {

namespace {

// Text colours of the valve time: black on the light red of a running
// valve, yellow on the black of the last pulse's time.
constexpr int kRunningValveText = 0;
constexpr int kLastValveText = 14;

// The picture already shows exactly these boxes (a redraw would change
// nothing on the screen).
bool SameDrawing(const ui::Control& p, const ui::DrawOp (&boxes)[2]) {
  const auto& d = p.Drawing();
  if (d.size() != 2) return false;
  for (size_t i = 0; i < 2; ++i) {
    const ui::DrawOp& a = d[i];
    const ui::DrawOp& b = boxes[i];
    if (a.kind != b.kind || a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2 ||
        !(a.color == b.color))
      return false;
  }
  return true;
}

}  // namespace

void W300::Timer1_Timer() {
  if (!IsLoaded() || MonitorSlot < 1 || MonitorSlot > 5) return;
  const int k = MonitorSlot;
  const DoseJobFields job = DoseJobSlot(k);
  const BalanceFields bal = BalanceSlot(k);
  const float now = TimeOfDay();
  // The balance's reading, on its status colour.
  ShowValue(0, bal.latest, BalanceFormat[k]);
  const int status = CInt(bal.state);
  labels_[0].label->SetBackColor(status >= 0 && status <= 15 ? status : 12);
  // A job posted again while the window stood open has not ended yet.
  if (job.request > 0) MonitorCloseClock = 0;
  // The job's figures, once it has taken its reference weight.
  if (job.referenceGross != 0) ShowJob(now);
  // A second after the job ended the window closes.
  if (job.request != 0) return;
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
  const DoseJobFields job = DoseJobSlot(k);
  const BalanceFields bal = BalanceSlot(k);
  const std::string& pattern = BalanceFormat[k];
  // The valve: seconds left of the opening, or the last pulse time.
  const int c = CInt(job.channel);
  const float started = IsTimedOutput(c) ? plc::OutputStartTime(c) : 0;
  if (started != 0) {
    ShowValue(12, TimedOutputSlot(c).request - (now - started), "##0.0");
    labels_[12].label->SetBackColor(12);
    labels_[12].label->SetForeColor(kRunningValveText);
  } else {
    ShowValue(12, job.lastPulse, "##0.00#");
    labels_[12].label->SetBackColor(0);
    labels_[12].label->SetForeColor(kLastValveText);
  }
  // The reference weight, the seconds since the first pulse, the pulses
  // sent and the balance's coefficient.
  ShowValue(1, job.referenceGross, pattern);
  ShowValue(5, std::fabs(now - job.firstPulseAt), "###0.0");
  ShowValue(6, job.pulses, "###0");
  ShowValue(7, bal.coefficient, "###0.00");
  // What came since the reference (a balance weighing by loss counts down),
  // and what is still missing of the target.
  const float reading = bal.latest;
  MonitorDelivered =
      BalanceSign[k] != 0 ? job.referenceGross - reading : reading - job.referenceGross;
  const float target = job.target;
  float missing = target - MonitorDelivered;
  if (target == 0) return;  // no target: nothing to measure against
  const float percent = missing / target * 100;
  if (!(std::fabs(percent) <= 100)) return;
  // The missing share of the target.
  ShowValue(8, percent, "###0.00", "%");
  // An overshoot of more than 0.5 g shows the target, greyed.
  if (missing < -0.5f) {
    missing = target;
    labels_[2].label->SetForeColor(8);
  } else {
    labels_[2].label->SetForeColor(11);
  }
  ShowValue(2, missing, pattern);
  // The bar against the target line at 85 % of the width.
  ui::Control& p = Picture1();
  const float width = static_cast<float>(p.Width());
  const float mark = 0.85f * width;
  const float markWidth = 0.01f * width;
  const float bar = MonitorDelivered / target * mark;
  const ui::DrawOp boxes[2] = {
      {ui::DrawOp::Box, 0, 90, static_cast<int>(std::lround(bar)), 210, Color::Palette(12)},
      {ui::DrawOp::Box, static_cast<int>(std::lround(mark)), 0,
       static_cast<int>(std::lround(mark + markWidth)), p.Height(), Color::Palette(11)},
  };
  if (SameDrawing(p, boxes)) return;
  p.Cls();
  for (const ui::DrawOp& box : boxes) p.DrawBox(box.x1, box.y1, box.x2, box.y2, box.color);
}

}  // namespace dp::run
