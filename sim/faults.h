// Line and controller faults the machine can be given, and how a fault
// changes one reply on its way to the PC: no reply at all (the controller
// does not take the request either), a reply that starts late, one cut
// short, one with a corrupted character or a wrong checksum, one whose
// character is no hexadecimal digit but whose checksum still matches (the
// corruption the additive checksum lets through), noise characters after
// every reply, or the port vanishing altogether (every operation on it fails
// until the fault ends).
#pragma once

#include <string>
#include <vector>

namespace dp::sim {

struct Fault {
  enum class Kind { None, Silent, Late, Short, Corrupt, BadSum, NotHex, Noise, Vanish };
  Kind kind = Kind::None;
  // Late: milliseconds; Short: characters kept; NotHex: which data character
  // (1 = the first); Noise: characters
  int value = 0;
  std::string Text() const;
};

// Parses the words after "fault"; false with a message naming the fault.
bool ParseFault(const std::vector<std::string>& args, Fault& out, std::string& error);

// One reply as it goes out on the line.
struct Transmission {
  double delay = 0;     // s from the end of the request to the first character
  std::string text;     // the reply as sent
  std::string noise;    // characters that follow the reply
  double noiseGap = 0;  // s between the reply's last character and the noise
};

inline constexpr int kDefaultNoiseChars = 3;
// The most noise characters a fault may ask for: each reply carries them,
// and two thousand million of them would not fit in memory.
inline constexpr int kMostNoiseChars = 4096;
inline constexpr double kNoiseGap = 0.002;

Transmission PlanReply(const Fault& fault, std::string reply);

}  // namespace dp::sim
