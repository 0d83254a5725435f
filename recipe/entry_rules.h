// Which values the recipe entry boxes accept when the operator leaves them:
// the cup capacity up to 2000 g in at most 4 characters, the two percents up
// to 100 in at most 6 characters. A negative amount is never accepted in the
// five recipe boxes (a negative water share would let the other one exceed
// the cup).
#pragma once

#include <string_view>

namespace dp::recipe {

// True when the trimmed text s of box Text1(box) is out of range, so the box
// is emptied. Boxes other than 0..4 have no range here.
bool EntryOutOfRange(int box, std::string_view s);

}  // namespace dp::recipe
