// The recipe entry's rows of the main window's handler table: the station,
// page and bottle selection, its labels and the checks of the entry boxes.
#include "app/qxadwb.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"

namespace dp::recipe {

void Install(app::QXADWb& w) {
  using ui::Event;
  using ui::Function;
  w.Events().Add({
      {"Label1", Event::Click, Function(&Label1_Click)},
      {"Label3", Event::Click, Function(&Label3_Click)},
      {"Label4", Event::Click, Function(&Label4_Click)},
      {"Label18", Event::Click, Function(&Label18_Click)},
      {"Label16", Event::Click, Function(&Label16_Click)},
      {"Text1", Event::LostFocus, Function(&Text1_LostFocus)},
  });
  // The whole batch-list row answers a click like its code label.
  for (const char* column : {"Label5", "Label7", "Label8", "Label9", "Label10", "Label11"})
    w.Events().Add(column, Event::Click, Function(&Label7_Click));
  w.WeightCalculation = [](app::QXADWb& main) { gggttt(Entry(), main); };
  w.BottleGridRefresh = &p999ap;
  // The entry's own state: seen as the window's members, new with the window's.
  Entry().Register();
  w.OwnStateResets.push_back(&ResetEntry);
}

}  // namespace dp::recipe
