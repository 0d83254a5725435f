// The bottle table QXADX: the bottles of the current station thirty at a
// time, each with its catalogue code and description, its last preparation,
// the shelf life left, its two recipe switches (stored at once) and its
// stand-time limit of parameter file 99 (stored with SAVE).
#pragma once

#include <cstdint>

#include "ui/form.h"

namespace dp::windows {

struct QXADXMembers {
  int16_t StationLabel = 0;  // index of the station label last clicked, 0..3
  int16_t Page = 0;          // page shown, 1..12 (0 before the first)
};

#define QXADX_MEMBERS(X) \
  X(StationLabel)        \
  X(Page)

// Record of parameter file 99 per bottle: characters 1..4 hold the bottle's
// stand-time limit in seconds.
inline constexpr int16_t kStandTimeFile = 99;

class QXADX : public ui::Form, public QXADXMembers {
 public:
  QXADX();
  ~QXADX() override;

  void Form_Load();
  void Label1_Click(int index);
  void Label3_Click(int index);
  void Label4_Click(int index);
  void Command1_Click(int index);
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int& keyCode);
  void Text1_KeyPress(int index, int& keyAscii);
  void Text1_LostFocus(int index);

  // Page p (1..12): bottles (p - 1) * 30 + 1 .. p * 30.
  void ShowPage(int p);
  // Stores the stand-time limits of the page shown.
  void SaveStandTimes();

 protected:
  void OnLoad() override { Form_Load(); }
};

// The page button of page p (1..12), and the page of a button (0 = none).
int PageButtonIndex(int p);
int PageOfButton(int index);

}  // namespace dp::windows
