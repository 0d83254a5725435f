// The main window's labels that belong to the recipe entry: the switches
// that travel with a recipe, automatic acceptance, the delete mode and the
// clearing of a batch-list row, the copy targets and the copy window.
#include "app/batch_slots.h"
#include "app/qxadwb.h"
#include "core/text.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"
#include "ui/form.h"

namespace dp::recipe {

namespace {

using app::kBatchRows;

// A two-state label switch: "1" becomes "0", anything else "1".
void ToggleSwitch(ui::Control& label) {
  label.SetCaption(Trimmed(label.Caption()) == "1" ? "0" : "1");
}

}  // namespace

void Label4_Click(app::QXADWb& w, int index) {
  switch (index) {
    case 61:
      w.DeleteMode = static_cast<int16_t>(w.DeleteMode + 1);
      if (w.DeleteMode > 1) {
        w.DeleteMode = 0;
        w.Label4(61).SetBackColor(0);
      } else {
        w.Label4(61).SetBackColor(12);
      }
      break;
    case 68:
      ToggleSwitch(w.Label4(68));
      gggttt(Entry(), w);
      break;
    case 71: ToggleSwitch(w.Label4(71)); break;
    case 74:
      w.AutoConfirm[0] += 1;
      if (w.AutoConfirm[0] > 1) {
        w.AutoConfirm[0] = 0;
        w.Label4(74).SetBackColor(0);
      } else {
        w.Label4(74).SetBackColor(9);
      }
      break;
    case 78: ui::Desktop::Get().Show("copyz"); break;
    default: break;  // the machine's and the run's labels are theirs
  }
}

void Label7_Click(app::QXADWb& w, int index) {
  if (index < 0 || index >= kBatchRows) return;
  // Delete mode: the row's captions are cleared, so the row is free again.
  if (w.DeleteMode > 0) {
    w.DeleteMode = 0;
    w.Label4(61).SetBackColor(0);
    for (app::ControlArray* column :
         {&w.Label7, &w.Label8, &w.Label9, &w.Label10, &w.Label11, &w.Label15, &w.Label17})
      (*column)(index).SetCaption("");
  }
  // A row that holds a two-stage batch starts its stage 2 (the run's own
  // handler of the same click).
}

void Label16_Click(app::QXADWb& w, int index) {
  if (index < 0 || index > 5) return;
  // Labels 4 and 5 keep their mark when another one is chosen.
  for (int i = 0; i <= 3; ++i) w.Label16(i).SetBackColor(0);
  w.Label16(index).SetBackColor(3);
  w.AdSelection = static_cast<int16_t>(index + 1);
}

}  // namespace dp::recipe
