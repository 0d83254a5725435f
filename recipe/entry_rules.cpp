// The ranges of the recipe entry boxes.
#include "core/text.h"
#include "recipe/entry_rules.h"

namespace dp::recipe {

bool EntryOutOfRange(int box, std::string_view s) {
  if (box < 0 || box > 4) return false;
  const float value = SingleOf(s);
  if (value < 0) return true;
  switch (box) {
    case 0: return s.size() >= 5 || value > 2000;
    case 1:
    case 2: return s.size() >= 7 || value > 100;
    default: return false;
  }
}

}  // namespace dp::recipe
