// Choosing what to prepare: the station selector Label3, the page selector
// Label18 and the bottle grid Label1.
#include "app/qxadwb.h"
#include "core/format.h"
#include "core/text.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"
#include "store/solution_record.h"
#include "store/station_files.h"

namespace dp::recipe {

namespace {

// Button indexes run 0 to 179, but the bottles they show start at 1: page 0 carries 1 to 180 and
// page 1 carries 181 to 360.
constexpr int kGridButtons = 180;

}  // namespace

void Label3_Click(app::QXADWb& w, int index) {
  if (index < 0 || index > 3) return;
  for (int i = 0; i <= 3; ++i) w.Label3(i).SetBackColor(1);
  w.Label3(index).SetBackColor(12);
  // The station is set before the page click below, because that click goes on to load the first
  // bottle's record from the station's own files.
  StationNumber = static_cast<int16_t>(index + 1);
  w.Label4(79).SetCaption(Format(StationNumber, "##0"));
  Entry().StationIndex = static_cast<int16_t>(index);
  Label18_Click(w, 0);
  p999ap(w);
  w.Command1(13).SetEnabled(true);
  w.Label4(78).SetBackColor(8);
}

void Label18_Click(app::QXADWb& w, int index) {
  if (index < 0 || index > 1) return;
  for (int i = 0; i <= 1; ++i) w.Label18(i).SetBackColor(0);
  w.Label18(index).SetBackColor(9);
  for (int k = 1; k <= kGridButtons; ++k)
    w.Label1(k - 1).SetCaption(Format(index * kGridButtons + k, "##0"));
  // The captions must already be rewritten here, since Label1_Click reads the bottle number back
  // from the caption. On page 1, button 0 reads "181" and selects bottle 181.
  Label1_Click(w, 0);
}

void Label1_Click(app::QXADWb& w, int index) {
  if (index < 0 || index >= kGridButtons) return;
  for (int i = 0; i < kGridButtons; ++i) w.Label1(i).SetBackColor(0);
  w.Label1(index).SetBackColor(9);
  w.SelectedBottle = WholeOf(w.Label1(index).Caption());
  // The record is fetched before bbpcc7 fills the display for this bottle.
  AccessSolutionRecord(kSolutionGet, w.SelectedBottle);
  // Choosing a bottle ends whatever was running.
  w.Command1_Click(3);
  w.Command1(1).SetFocus();
  bbpcc7(Entry(), w, w.SelectedBottle);
}

}  // namespace dp::recipe
