// Where a click on one of the main window's labels goes: each label array
// has one handler that switches on the index.
#include <string_view>

#include "app/qxadwb.h"
#include "recipe/recipe.h"

namespace dp::recipe {

void OnMainLabelClick(app::QXADWb& w, ui::Control& label) {
  const std::string_view name = label.Name();
  const int i = label.Index();
  if (name == "Label1") Label1_Click(w, i);
  else if (name == "Label2") Label2_Click(w, i);
  else if (name == "Label3") Label3_Click(w, i);
  else if (name == "Label4") Label4_Click(w, i);
  else if (name == "Label5" || name == "Label7" || name == "Label8" || name == "Label9" ||
           name == "Label10" || name == "Label11")
    Label7_Click(w, i);
  else if (name == "Label12") Label12_Click(w, i);
  else if (name == "Label14") Label14_Click(w, i);
  else if (name == "Label16") Label16_Click(w, i);
  else if (name == "Label18") Label18_Click(w, i);
  // Label6, Label13, Label15 and Label17 only show.
}

}  // namespace dp::recipe
