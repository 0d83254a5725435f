// Small text rules the secondary windows' boxes share.
#pragma once

#include <string_view>

namespace dp::windows {

// Characters of a UTF-8 text (a byte that is not a continuation byte counts
// as one), so a typed Chinese character is one character as on the station.
inline int CharacterCount(std::string_view text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace dp::windows
