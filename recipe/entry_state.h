// What the recipe entry keeps of its own between the operator's actions: the
// station chosen last, the catalogue pair that matches the chosen bottle and
// the figures of the last weight calculation. The main window holds only what
// the recipe entry shares with the window and the other subsystems (its
// mailboxes: the unlock, the entry box's text at focus, the delete mode, the
// copy target). The members keep the names the scenario runner and the
// service dump know them by ("QXADWb.StockWeight").
#pragma once

#include <cstdint>

namespace dp::recipe {

struct EntryState {
  int16_t StationIndex = 0;        // 0..3, last station clicked
  int16_t MatchedPair = 0;         // 1..6, 0 = none
  float MatchedConcentration = 0;  // concentration of the pair last read back
  float StockWeight = 0;           // grams of stock of the last calculation
  float EntryCapacity = 0;         // the cup capacity it was calculated for

  // Registers every member as "QXADWb.<name>" (the window whose entry it is).
  void Register();
};

// Every member of EntryState by name; a new member goes into the struct and
// into this list.
#define RECIPE_ENTRY_MEMBERS(X) \
  X(StationIndex)               \
  X(MatchedPair)                \
  X(MatchedConcentration)       \
  X(StockWeight)                \
  X(EntryCapacity)

// The recipe entry's state (the program has one main window, so one entry).
EntryState& Entry();
// Back to the state of an entry never used (with the main window's members,
// at a new start of the program).
void ResetEntry();

}  // namespace dp::recipe
