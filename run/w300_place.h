// Where the dose job monitor opens: at the place its position record names,
// unless the monitor would cover what the operator watches during the
// top-up on the main window (the balances' weights, the water's progress,
// the last result, the run's confirm and cancel buttons); then at the
// nearest place on the screen that covers none of them.
#pragma once

#include <vector>

namespace dp::run {

// A rectangle on the screen in twips, right and bottom exclusive.
struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Overlaps(const ScreenRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

struct ScreenPlace {
  int left = 0, top = 0;
};

// The place for a window of width x height wanted at `wanted`: `wanted`
// itself when the window covers none of `keepClear` there; otherwise the
// place nearest to it, on a grid of `step` twips through it, where the window lies
// wholly on the screen (screenWidth x screenHeight) and covers none of them.
// `wanted` again when the screen has no such place.
ScreenPlace ClearPlace(ScreenPlace wanted, int width, int height,
                       const std::vector<ScreenRect>& keepClear, int screenWidth, int screenHeight,
                       int step = 120);

// Twips a window's frame may add above its client area (a title bar at the
// station's zoom, with room to spare): the form's height is its client's.
inline constexpr int kWindowFrameTop = 600;

// What the monitor must leave in sight on the main window, in screen twips
// (empty while the main window is not shown).
std::vector<ScreenRect> MainWindowFiguresOnScreen();

}  // namespace dp::run
