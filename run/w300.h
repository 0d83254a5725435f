// The dose job monitor w300: shows the closed-loop dose job of slot 5 on the
// 3 kg balance while the run tops up the water, lets the operator abort it,
// remembers where the operator moved it (parameter file 77) and closes
// itself a second after the job ended. Modeless and above every other
// window: the run and the poll cycle go on while it is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/form.h"

namespace dp::run {

struct W300Members {
  int16_t MonitorSlot = 0;      // dose job slot and balance shown (5)
  float MonitorDelivered = 0;   // grams the job delivered so far
  float MonitorCloseClock = 0;  // time of day the job was seen ended, 0 = not yet
  int32_t MonitorLeft = 0;      // position read from the position record
  int32_t MonitorTop = 0;
};

#define W300_MEMBERS(X) \
  X(MonitorSlot) X(MonitorDelivered) X(MonitorCloseClock) X(MonitorLeft) X(MonitorTop)

class W300 : public ui::Form, public W300Members {
 public:
  W300();
  ~W300() override;

  ui::Control& Label1(int i) const { return (*this)("Label1", i); }
  ui::Control& Command1(int i) const { return (*this)("Command1", i); }
  ui::Control& Picture1() const { return (*this)("Picture1"); }
  ui::Control& Timer1() const { return (*this)("Timer1"); }

  void Form_Load();
  // Mode 0 reads the position record `record` of file 77 and moves the
  // window there; any other mode stores the window's position when it moved.
  void getput(int16_t mode, int16_t record);
  // Captions of the buttons and the figures from the caption file.
  void pvbvb();
  // Moves the window, when it would cover the main window's weights, water
  // progress or result, to the nearest place clear of them.
  void KeepFiguresInSight();
  // 0: no action; 1: abort the job and close.
  void Command1_Click(int index);
  // The refresh (every 5 ms).
  void Timer1_Timer();
  // The figures a load shows of the posted job (target, step parameter);
  // also run when the window, still open, is shown for the next job.
  void ShowPostedJob();

 protected:
  void OnLoad() override { Form_Load(); }

 private:
  void RegisterMembers();
  void UnregisterMembers();
  // Step 3..9 of the refresh, once the job has its reference weight.
  void ShowJob(float now);
  // Label1(i) shows value with pattern (and suffix); a value shown already
  // with the same pattern is not formatted again (the refresh runs every
  // 5 ms and most figures change far less often).
  void ShowValue(int i, float value, std::string_view pattern, std::string_view suffix = {});
  void BindLabels();

  struct ShownValue {
    ui::Control* label = nullptr;
    float value = 0;
    std::string pattern;
    bool valid = false;
  };
  std::array<ShownValue, 13> labels_{};
};

// Shows w300 without waiting (loads it when it is not loaded).
void ShowDoseMonitor();
// Puts w300 on the desktop (the run's installation).
void InstallDoseMonitor();

}  // namespace dp::run
