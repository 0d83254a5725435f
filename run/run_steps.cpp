// Blink colours, alarm pulses, weight displays, placement limits and the
// hand-over to pouring.
#include <cmath>

#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/format.h"
#include "core/log.h"
#include "core/val.h"
#include "run/run_common.h"
#include "run/run_steps.h"
#include "run/run_vars.h"
#include "store/settings.h"

namespace dp::run {

// Gives the run's steps their shared arithmetic and display helpers, and moves a run from placing
// to pouring. Times are compared with the tick's own clock value, so checks within one tick agree.
// ToPouring picks the pour from the dye-box target and requests the zeros it needs.
float SecondsFrom(const Tick& t, float since) { return std::fabs(t.now - since); }

int BlinkColour(const Tick& t, float since, float threshold, int first, int second) {
  return SecondsFrom(t, since) < threshold ? first : second;
}

void AlarmPulse(float seconds) { AlarmNow(seconds, seconds, 0); }

void ShowWeight(ui::Control& c, float grams, int b) {
  c.SetCaption(Format(grams, BalanceFormat[b]));
}

float Finite(float x) { return std::isfinite(x) ? x : 0.0f; }

float ValueOf(std::string_view text) {
  const double v = Val(text);
  // The bound lies just under the largest float, so the cast below cannot overflow: "1e39" reads
  // as 0.
  if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return 0;
  return static_cast<float>(v);
}

namespace {

float LimitOf(int option, int16_t fallback) {
  // A zero setting is replaced in the shared options, so later reads see the fallback too.
  if (DispenseOptions[option] == 0) DispenseOptions[option] = fallback;
  return DispenseOptions[option];
}

}  // namespace

float DyeBoxLimit() { return LimitOf(5, 20); }

float VesselLimit() { return LimitOf(6, 200); }

void EndRunForMissingEntry(app::QXADWb& w, const char* what) {
  Log().warn("run ended in state {}: {} is not positive", w.RunState, what);
  EndRun(w);
  // Comes after the cancel so that this pattern is the one left in the slot.
  AlarmNow(1, 1, 0);
}

bool ToPouring(app::QXADWb& w, Tick& t, PourFrom from) {
  if (t.target300 > 0) {
    w.ZeroWeight[kRunMarker] = kNoMarker;
    app::PourSettledSince(w) = 0;
    w.ZeroPending3k = 5;
    w.ZeroPending300 = 6;
    if (from == PourFrom::ManualAddition) Vars().PourColour = 8;
    return Go(w, t, kDyeBoxPour, Leave::Keep);
  }
  // Readings from before the new zero must not count as stable for the stock pour.
  AwaitFreshReading(5);
  if (from != PourFrom::ManualAddition) w.SetBackColor(Color::Palette(12));
  w.ZeroWeight[kVesselSeenAt] = 0;
  w.ZeroWeight[4] = 0;
  w.ZeroWeight[kRunMarker] = kNoMarker;
  w.ZeroPending3k = 5;
  if (from == PourFrom::ManualAddition) w.Label4(45).SetCaption("< 1 >");
  return Go(w, t, kStockPour, Leave::Keep);
}

}  // namespace dp::run
