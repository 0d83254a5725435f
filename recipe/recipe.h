// The recipe entry of the main window: station, page and bottle selection,
// the display of the chosen bottle, the checks of the entry boxes, the weight
// calculation and every label that acts as a button. The main window routes
// its label clicks and entry-box focus changes here; the start button, the
// run and other windows call the named routines directly.
#pragma once

#include <cstdint>

#include "ui/control.h"

namespace dp::app {
class QXADWb;
}

namespace dp::recipe {

struct EntryState;

// ---- Installation --------------------------------------------------------------
// Adds the recipe entry's handlers to the main window's table and gives the
// window its weight calculation and its bottle grid refresh; the entry's own
// state (entry_state.h) is registered and reset with the window's members.
void Install(app::QXADWb& w);

// ---- Selection --------------------------------------------------------------
// Station i + 1 (i = 0..3): page 1, its first bottle, the grid recoloured.
void Label3_Click(app::QXADWb& w, int index);
// Page i + 1 (i = 0..1): the grid shows bottles i * 180 + 1 .. + 180 and the
// first of them is chosen.
void Label18_Click(app::QXADWb& w, int index);
// Bottle of grid button i (0..179): its record, cancel, show it.
void Label1_Click(app::QXADWb& w, int index);
// Shows bottle b from the solution record in the buffer.
void bbpcc7(EntryState& e, app::QXADWb& w, int16_t b);
// Colours the first 150 grid buttons by what is left of their shelf life.
void p999ap(app::QXADWb& w);

// ---- Entry checks -------------------------------------------------------------
void Text1_LostFocus(app::QXADWb& w, int index);

// ---- Recipe calculation ---------------------------------------------------------
// The weight calculation: stock weight and the two targets.
void gggttt(EntryState& e, app::QXADWb& w);
// Strength factor and corrected percent of the bottle just shown (b), from
// the solution record in the buffer.
void ShowStrengthForBottle(app::QXADWb& w, int16_t b);
// The same from the entry boxes, when the stock percent box is left.
void ShowStrengthForEntry(app::QXADWb& w);
// Corrected preparation percent from the boxes, when the preparation percent
// or the strength factor box is left.
void ShowCorrectedPercent(app::QXADWb& w);
// Reads the shown catalogue pairs back and finds the one of SelectedBottle
// (e.MatchedPair, e.MatchedConcentration).
void FindMatchedPair(EntryState& e, app::QXADWb& w);
// Colours the preparation percent caption by whether the entry matches the
// catalogue's concentration for the bottle; a mismatch disables the start
// button. True when it matches (or when no catalogue entry is shown).
bool CheckConcentrationMatch(const EntryState& e, app::QXADWb& w);

// ---- Label actions ----------------------------------------------------------------
void Label4_Click(app::QXADWb& w, int index);   // switches, delete mode, copy window
void Label7_Click(app::QXADWb& w, int index);   // batch-list row: delete mode
void Label16_Click(app::QXADWb& w, int index);  // copy target

}  // namespace dp::recipe
