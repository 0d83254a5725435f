// The vertical progress bar of the main window's Picture1: the 100 % and
// 90 % marks and a bar growing up from the bottom line, drawn while a pour or
// a water fill runs.
#pragma once

namespace dp::app {
class QXADWb;
}

namespace dp::run {

// Scale of the bar in the picture box's twips.
inline constexpr float kBarBottom = 10545;
inline constexpr float kBarFullScale = 8963.25f;

// Clears Picture1 and draws value against scale (no bar when scale is 0 or
// the ratio is not a number).
void DrawProgressBar(app::QXADWb& w, float value, float scale);

}  // namespace dp::run
