// Shelf life left, for the bottle display and the grid colours.
#include "core/format.h"
#include "core/text.h"
#include "recipe/shelf_life.h"

namespace dp::recipe {

ShelfLifeShown ShelfLifeDisplay(float life, float elapsed) {
  ShelfLifeShown s;
  if (!(life > 0)) return s;
  const float left = life - elapsed;
  s.lifeText = ShowSingle(life, "####0");
  s.leftText = ShowSingle(left, "####0");
  if (elapsed < 480) {
    if (left < 3) s.colour = 5;
    if (left < 0) s.colour = 12;
  }
  return s;
}

int GridColour(bool found, float life, float elapsed) {
  if (!found || !(life > 0)) return 15;
  const float left = life - elapsed;
  if (left < 0) return -left > 144 ? 5 : 12;
  return 15;
}

}  // namespace dp::recipe
