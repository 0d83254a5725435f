// The balance calibration window QX09F: calibrate, "+ 1" and zero keys of a
// balance through the PLC's key mailboxes, the live weight and its
// stability, the calibration history of each balance (time logs 1..6, one
// stamped record per calibration) and the calibration interval of each
// balance in days (time log 0) with the days left until it is due.
//
// The window never talks to the PLC: it posts into BalanceZeroRequest and
// BalanceCalRequest. Element 0 of BalanceZeroRequest names the one balance
// whose requests the PLC sends next, so the window claims it only while no
// other balance has a request waiting there, and keeps every request it
// posted until the PLC has sent it: none is lost, none is sent twice.
#pragma once

#include <cstdint>

#include "ui/form.h"

namespace dp::windows {

// The window variables; they keep their values while the program runs, also
// across closing and opening the window again.
struct QX09FMembers {
  int16_t SelectedItem = 0;    // item (balance) the keys act on; 0 before the first choice
  int16_t SelectedRow = 0;     // Label1 row last clicked
  int16_t SelectedPage = 0;    // page button last used, index + 1
  float LastDaysRefresh = 0;   // time of day the days left were last refreshed
  int16_t DifferenceMode = 0;  // 0 off, 1 take the reference, 2 show the difference
};

#define QX09F_MEMBERS(X) \
  X(SelectedItem)        \
  X(SelectedRow)         \
  X(SelectedPage)        \
  X(LastDaysRefresh)     \
  X(DifferenceMode)

class QX09F : public ui::Form, public QX09FMembers {
 public:
  QX09F();
  ~QX09F() override;

  void Form_Load();
  void Command1_Click(int index);
  void Label1_Click(int index);
  void Label2_Click(int index);
  void Label4_Click(int index);
  void Label7_Click(int index);
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int& keyCode);
  void Text1_KeyPress(int index, int& keyAscii);
  void Text1_LostFocus(int index);
  void Timer1_Timer();
  // The history table from record n of the selected item's log down.
  void PRINTWSS(int n);
  // Captions of the current language.
  void pvbvb();

 protected:
  void OnLoad() override { Form_Load(); }
  void OnUnload() override;

 private:
  ui::Control& C(const char* name, int index) const { return (*this)(name, index); }
  // Key requests: the element first, then element 0 once it is free.
  void PostKey(float* table, int b, float seconds);
  void ClaimMailbox(int b);
  void KeepPostedKeys();
  void RefreshDaysLeft();
  // Reference and difference of balance b's weight (the Label1(7), (8) pair).
  void ShowDifference(int b);

  // Balances whose requests this window posted and the PLC has not sent yet.
  bool posted_[7] = {};
};

// The history record of a calibration: characters 13..22 of a time log line.
inline constexpr const char* kCalibrationWeightPattern = "0000000.00";
// Appends the calibration of item (1..6) with weight to its log, stamped
// with the current date and time in characters 1..12.
void AppendCalibrationRecord(int16_t item, float weight);
// Time log of the calibration intervals (record k = item k).
inline constexpr int16_t kIntervalLog = 0;

}  // namespace dp::windows
