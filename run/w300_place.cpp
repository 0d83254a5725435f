// The monitor's opening place: the search for the nearest place clear of
// the main window's weights, water progress and result.
#include <cstdint>
#include <limits>

#include "app/qxadwb.h"
#include "run/w300_place.h"

namespace dp::run {

namespace {

// Room kept around each figure; below it, the main window's title bar at
// most (the form's controls sit below the main window's frame).
constexpr int kMargin = 120;

bool CoversAny(const ScreenRect& r, const std::vector<ScreenRect>& keepClear) {
  for (const ScreenRect& k : keepClear)
    if (r.Overlaps(k)) return true;
  return false;
}

ScreenRect At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

}  // namespace

ScreenPlace ClearPlace(ScreenPlace wanted, int width, int height,
                       const std::vector<ScreenRect>& keepClear, int screenWidth, int screenHeight,
                       int step) {
  if (!CoversAny(At(wanted.left, wanted.top, width, height), keepClear)) return wanted;
  if (step < 1) step = 1;
  ScreenPlace best = wanted;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  // The grid runs through the wanted place, so a window that only has to
  // move sideways keeps its height.
  auto firstOnGrid = [step](int wantedAt) { return ((wantedAt % step) + step) % step; };
  for (int top = firstOnGrid(wanted.top); top + height <= screenHeight; top += step) {
    for (int left = firstOnGrid(wanted.left); left + width <= screenWidth; left += step) {
      const int64_t dx = left - wanted.left, dy = top - wanted.top;
      const int64_t distance = dx * dx + dy * dy;
      if (distance >= bestDistance || CoversAny(At(left, top, width, height), keepClear)) continue;
      best = {left, top};
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<ScreenRect> MainWindowFiguresOnScreen() {
  std::vector<ScreenRect> figures;
  if (!app::MainWindowExists()) return figures;
  app::QXADWb& w = app::MainWindow();
  if (!w.IsLoaded() || !w.IsVisible()) return figures;
  auto keep = [&](const ui::Control& c) {
    if (!c.Visible()) return;
    figures.push_back({w.Left() + c.Left() - kMargin, w.Top() + c.Top() - kMargin,
                       w.Left() + c.Left() + c.Width() + kMargin,
                       w.Top() + c.Top() + c.Height() + kMargin + kWindowFrameTop});
  };
  // The readings and nets of both balances, and their targets.
  for (int i = 0; i <= 3; ++i) keep(w.Label2(i));
  keep(w.Label4(46));
  keep(w.Label4(47));
  // The water's progress bar.
  keep(w.Picture1());
  // The result of the last batch (concentration reached, error) with its captions.
  for (int i : {37, 56, 58, 59}) keep(w.Label4(i));
  // The run's confirm and cancel buttons, within the operator's reach.
  for (int i : {1, 3, 11}) keep(w.Command1(i));
  return figures;
}

}  // namespace dp::run
