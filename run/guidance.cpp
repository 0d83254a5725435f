// The guidance ladder, the pour limits of the settings, and the progress
// bar drawn in Picture1 while a pour runs.
#include <algorithm>
#include <cmath>

#include "app/qxadwb.h"
#include "run/guidance.h"
#include "run/run_common.h"
#include "run/states.h"
#include "store/settings.h"

namespace dp::run {

Guidance GuidanceFor(float r) {
  if (r < 0.8f) return {8, 0, 0};
  if (r < 0.85f) return {2, 0.5f, 4};
  if (r < 0.9f) return {6, 0.05f, 2};
  if (r <= 0.95f) return {1, 0.05f, 1};
  if (r <= 1.045f) return {14, 2, 8};
  return {12, 0.1f, 0.23f};
}

void SendGuidance(const Guidance& g) {
  if (g.pause > 0) AlarmWhenFree(g.pause + g.sound, g.sound, g.pause);
}

PourLimits ReadPourLimits() {
  PourLimits l;
  l.band = static_cast<float>(DispenseOptions[1]) / 100;
  if (!(l.band > 0)) l.band = 0.9f;
  l.band = std::clamp(l.band, 0.5f, 0.95f);
  l.pass = static_cast<float>(DispenseOptions[2]) / 100;
  l.transferMin = std::clamp(static_cast<float>(DispenseOptions[4]) / 100, 0.9f, 1.1f);
  return l;
}

namespace {

// Picture1's scale, in twips (y downwards): the bar grows up from the
// bottom line; the 100 % and 90 % marks are thin boxes across.
constexpr float kFullBar = 8963.25f;
constexpr int kBottom = 10545;
constexpr int kWidth = 975;
// A bar far outside the picture is drawn at this height (an overshoot of
// many times the target, or a target near 0).
constexpr float kMaxBar = 4 * kFullBar;

int Twips(float x) { return static_cast<int>(std::lround(x)); }

}  // namespace

void DrawPourProgress(app::QXADWb& w, const Tick& t) {
  float value = 0;
  float scale = 0;
  if (w.RunState == kStockPour) {
    value = Net5(w);
    scale = t.target3k;
  } else {
    const float taken = TakenFromDyeBox(w);
    const float dyeRatio = t.target300 != 0 ? taken / t.target300 : 0;
    value = dyeRatio > 0.05f && dyeRatio < 1.07f ? taken : Net5(w);
    scale = t.target300;
  }
  float bar = scale != 0 ? value / scale * kFullBar : 0;
  if (!std::isfinite(bar)) bar = 0;
  bar = std::clamp(bar, -kMaxBar, kMaxBar);
  ui::Control& p = w.Picture1();
  p.Cls();
  p.DrawBox(0, Twips(1481.75f), kWidth, Twips(1581.75f), Color::Palette(12));
  p.DrawBox(0, Twips(2378.075f), kWidth, Twips(2478.075f), Color::Palette(7));
  p.DrawBox(Twips(243.75f), Twips(kBottom - bar), Twips(682.5f), kBottom, Color::Palette(10));
}

}  // namespace dp::run
