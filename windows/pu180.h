// The 180-entry editor pu180: a table of small numbers (0 .. 10, one
// decimal) in parameter file 86, four pages of 180 entries; page p holds
// records p * 200 + 1 .. p * 200 + 180, each entry in characters 1..4 with
// the pattern "00.0". The operator edits a page and stores it with "save".
#pragma once

#include <cstdint>

#include "ui/form.h"

namespace dp::windows {

struct pu180Members {
  int16_t CurrentPage = 0;  // 0..3
};

#define PU180_MEMBERS(X) X(CurrentPage)

inline constexpr int16_t kEntryTableFile = 86;

class pu180 : public ui::Form, public pu180Members {
 public:
  pu180();
  ~pu180() override;

  void Form_Load();
  void Label1_Click(int index);
  void Label2_Click(int index);
  void Command1_Click(int index);
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int& keyCode);
  void Text1_KeyPress(int index, int& keyAscii);
  void Text1_LostFocus(int index);
  // Mode above 1 saves the page, any other mode loads it.
  void p999ap(int mode);

 protected:
  void OnLoad() override { Form_Load(); }

 private:
  void LoadPage();
  void SavePage();
};

}  // namespace dp::windows
