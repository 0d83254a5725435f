// The copy window copyz: copies any one of four source paths to any one of
// four target paths (Text1(0..3) and Text1(4..7), chosen with the selector
// labels Label1(0..7)); both lists are stored by SAVE. Parameter file 13
// keeps each path in one 20-character record, as other programs read it;
// the whole paths are kept in the program's settings file as well, so a
// saved network path comes back whole. Under each target the window says
// how the latest copy onto it ended, with the receipt's error when it failed.
// The window shows the copy's state (copy_state.h); it keeps none of its own.
#pragma once

#include <cstdint>
#include <string>

#include "copy/copy_state.h"
#include "ui/form.h"

namespace dp::copy {

class copyz : public ui::Form {
 public:
  copyz();
  ~copyz() override;

  void Form_Load();
  void Label1_Click(int index);
  void Command1_Click(int index);
  // The copy of the selected source to the selected target.
  void COPYSSS();
  // 1: the paths from parameter file 13 (whole where the settings file has
  // them); 2: store them.
  void PUTGET(int mode);

  // A target path edited: its line shows the copy onto the new path.
  void Text1_Change(int index);
  // Under each target box (4..7), how the latest copy onto its path ended
  // since the program started: "ok" with the bytes in light green, or the
  // receipt's error in light red; empty when nothing was copied there.
  void ShowCopyResults();
  void ShowCopyResult(int k);

  // The built-in text of box k (0..7).
  static std::string BuiltInPath(int k);

 protected:
  void OnLoad() override { Form_Load(); }
  // Back to the window: the copies the main window made meanwhile show too.
  void OnActivate() override { ShowCopyResults(); }

 private:
  CopyState& state_ = Copies();
};

// Parameter file of the stored paths.
inline constexpr int16_t kCopyPathFile = 13;

}  // namespace dp::copy
