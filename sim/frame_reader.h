// The PLC's receiver: assembles the characters arriving on the line into
// request frames. Anything before STX is ignored (noise, the tail of a
// broken frame); a new STX starts over; a frame that stalls longer than the
// gap limit or grows longer than any valid request is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dp::sim {

class FrameReader {
 public:
  // A pause between two characters of one frame longer than this drops it.
  static constexpr double kGapSeconds = 0.1;
  // STX, station, command, address, byte count, 63 items, ETX, checksum.
  static constexpr size_t kLongest = 1 + 2 + 2 + 4 + 2 + 63 * 8 + 1 + 2;

  // One character that arrived at time t (seconds); the whole frame (STX up
  // to its second checksum character) when this character completes one.
  std::optional<std::string> Push(char c, double t);
  void Clear();
  // Characters dropped since the start (outside frames or in dropped ones).
  uint64_t Dropped() const { return dropped_; }

 private:
  std::string frame_;  // empty: waiting for STX
  int sumLeft_ = -1;   // checksum characters still to come, -1 before ETX
  double last_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace dp::sim
