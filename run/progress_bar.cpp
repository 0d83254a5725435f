// The vertical progress bar in Picture1.
#include <cmath>

#include "app/qxadwb.h"
#include "core/palette.h"
#include "run/progress_bar.h"

namespace dp::run {

namespace {

int Twips(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void DrawProgressBar(app::QXADWb& w, float value, float scale) {
  float bar = scale != 0 ? value / scale * kBarFullScale : 0;
  if (!std::isfinite(bar)) bar = 0;
  // Far beyond the picture only its edge would show; keep the box drawable.
  if (bar > 2 * kBarBottom) bar = 2 * kBarBottom;
  if (bar < -kBarBottom) bar = -kBarBottom;
  ui::Control& p = w.Picture1();
  p.Cls();
  p.DrawBox(0, Twips(1481.75f), 975, Twips(1581.75f), Color::Palette(12));   // 100 %
  p.DrawBox(0, Twips(2378.075f), 975, Twips(2478.075f), Color::Palette(7));  // 90 %
  p.DrawBox(Twips(243.75f), Twips(kBarBottom - bar), Twips(682.5f), Twips(kBarBottom),
            Color::Palette(10));
}

}  // namespace dp::run
