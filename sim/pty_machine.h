// The simulated machine in real time, behind a pseudo-terminal: the same
// model as in a scenario, in a thread of its own on the wall clock. It reads
// requests from the terminal's master side and writes replies there, both
// directions paced at the line's 1920 characters a second (a request takes
// its characters' time to arrive before the reply starts), so the program
// that opens the slave side through its ordinary serial port sees a PLC on a
// 19200-baud cable. It shares nothing with the program but the terminal.
//
// The program opens DevicePath(): a symbolic link to the terminal's slave
// device, which stays the same when the port vanishes (`fault vanish`, the
// terminal is closed) and comes back (`fault none`, a new terminal).
//
// Machine commands and state questions from other threads (the demo's
// operator-hands panel, the console of `dyeprep sim`) go through a command
// queue that the machine's thread serves between characters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/machine_control.h"

namespace dp::sim {

struct PtyOptions {
  // Where to put the link; empty: "plc" in a private temporary folder.
  std::string link;
  // Log of every frame received and sent, one line each; empty: none.
  std::string trace;
};

class PtyMachine final : public MachineControl {
 public:
  // Opens a pseudo-terminal and starts the machine's thread; nullptr with
  // the reason when that is not possible.
  static std::unique_ptr<PtyMachine> Start(const PtyOptions& options, std::string& error);
  ~PtyMachine() override;  // stops the thread, closes the terminal, removes the link

  // The device the program opens (the link).
  std::string DevicePath() const;
  // The terminal's own slave device now ("" while the port has vanished).
  std::string SlavePath() const;

  // `port` is refused: the program reaches this machine through its device.
  bool Command(const std::vector<std::string>& words, std::string& error) override;
  std::optional<int32_t> LastWrite(int reg) const override;
  int WriteCount(int reg) const override;
  std::string StateJson() const override;
  std::string PanelJson() const override;

  struct Impl;

 private:
  explicit PtyMachine(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Start() with the default options.
std::unique_ptr<PtyMachine> StartPtyMachine(std::string& error, const PtyOptions& options = {});

}  // namespace dp::sim
