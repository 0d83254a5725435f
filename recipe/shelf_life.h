// How much of a prepared solution's shelf life is left, as the bottle display
// and the grid colours show it. Pure functions of the catalogue's shelf life
// and the hours since the bottle's last preparation.
#pragma once

#include <string>

namespace dp::recipe {

// What the bottle display shows beside the catalogue entry.
struct ShelfLifeShown {
  std::string lifeText = "-";  // Label4(76)
  std::string leftText = "-";  // Label4(77)
  int colour = 0;              // back colour of Label4(77)
};

// life: the catalogue's shelf life in hours (0 or less = no limit);
// elapsed: hours since the preparation. Within the first 480 hours a
// solution with less than 3 hours left is marked magenta, one past its shelf
// life light red; older preparations are not marked.
ShelfLifeShown ShelfLifeDisplay(float life, float elapsed);

// Fore colour of a grid button: bright white, light red once the shelf life
// is past, magenta more than 144 hours past it. found: the catalogue lists
// the bottle.
int GridColour(bool found, float life, float elapsed);

}  // namespace dp::recipe
