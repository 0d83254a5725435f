// The PLC's data memory: 8192 16-bit word registers. A 32-bit item at
// register n is the pair n (low word), n + 1 (high word). Registers that the
// machine itself keeps up to date (weights, timers, inputs) are written with
// Model(); a value set by hand with Pin() stands instead until the program
// writes that register or the pin is released.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "sim/frame_text.h"

namespace dp::sim {

class RegisterFile {
 public:
  static bool Valid(int reg) { return reg >= 0 && reg < kWordRegisters; }

  uint16_t Word(int reg) const { return Valid(reg) ? words_[static_cast<size_t>(reg)] : 0; }
  int32_t Item(int reg) const;
  // A write of the program: stores the item and releases its pins.
  void Write(int reg, int32_t value);
  // The machine's own value; pinned words keep theirs.
  void Model(int reg, int32_t value);
  void Pin(int reg, int32_t value);
  void Unpin(int reg);
  bool Pinned(int reg) const;

 private:
  void Store(int reg, int32_t value, bool keepPinned);
  std::array<uint16_t, kWordRegisters> words_{};
  std::bitset<kWordRegisters> pinned_;
};

}  // namespace dp::sim
