// Parameter file 93: two rotating groups of ten slots naming bottles, and
// the current slot of each. LoadSettings keeps it tidy when file 44 record 25
// switches the maintenance on; SlotGroups is the working copy.
#pragma once

#include <cstdint>

namespace dp {

inline constexpr int16_t kSlotFile = 93;

// Element e = record e of file 93: 1..10 group 1, 11..20 group 2 (bottle
// numbers, 0 = empty), 21 and 22 the current slot of group 1 and 2.
extern int16_t SlotGroups[23];

// Frees every slot whose bottle the dye catalogue of StationNumber now lists
// with a concentration, and moves each group's current slot to an occupied
// slot.
void MaintainSlotGroups();
// Moves group g's (1 or 2) current slot to the next occupied slot and stores
// it in record 20 + g; nothing changes when the group is empty.
void AdvanceFreeSlot(int g);

}  // namespace dp
