// The settings window QX09C: the 48 general settings of parameter file 44
// (records 1..48), saved behind the settings access code and loaded at once;
// the buttons to the coefficient and calibration windows, the bottle status
// list and the 180-entry editor; and the stirrer's fast-stir switch with its
// countdown (Timer1); a line naming the water valves that drifted from their
// calibration.
#pragma once

#include "ui/form.h"

namespace dp::app {
class QXADWb;
}

namespace dp::windows {

inline constexpr int kSettingsBoxes = 48;
inline constexpr int kCodeBox = 48;  // Text1(48)

class QX09C : public ui::Form {
 public:
  explicit QX09C(app::QXADWb& main);

  void Form_Load();
  void Command1_Click(int index);
  void Command2_Click(int index);
  void Label2_Click(int index);
  void Label7_Click(int index);
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int& keyCode);
  void Text1_KeyPress(int index, int& keyAscii);
  void Text1_LostFocus(int index);
  void Timer1_Timer();

  // Stores records 1..48 and makes them take effect.
  void SaveSettings();

 protected:
  void OnLoad() override { Form_Load(); }

 private:
  void Unlock();
  void ShowFastStirSwitch(bool fast);
  // Label10(0): the valves whose learned flow drifted from their calibration.
  void ShowValveDrift();
  app::QXADWb& main_;
  int driftTicks_ = 0;
};

// Minutes of the fast stir still to run, started at time of day `start`
// (seconds) for `duration` minutes, at time of day `now`; across midnight
// the start lies on the day before.
float FastStirMinutesLeft(float duration, float start, float now);

}  // namespace dp::windows
