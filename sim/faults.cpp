// Fault names and their effect on a reply.
#include <charconv>

#include "sim/faults.h"
#include "sim/frame_text.h"

namespace dp::sim {

namespace {

bool WholeNumber(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// A character as line noise would change it: one data bit flipped.
char Corrupted(char c) { return static_cast<char>(c ^ 0x08); }

// A hexadecimal digit with one bit flipped so that it is a digit no more:
// "0".."9" become "p".."y", "A".."F" become "Q".."V".
char NoLongerHex(char c) { return static_cast<char>(c >= 'A' ? c ^ 0x10 : c ^ 0x40); }

// Data character n (1 = the first after the status) of a reply, or the
// status's first character when the reply has fewer, replaced by one that is
// no hexadecimal digit; the checksum then made to match, as it does for about
// one corruption in 256.
void ReplaceKeepingTheSum(std::string& reply, int n) {
  if (reply.size() < 10) return;
  const size_t dataEnd = reply.size() - 3;  // ETX
  size_t at = 7 + static_cast<size_t>(n - 1);
  if (n < 1 || at >= dataEnd) at = 5;
  reply[at] = NoLongerHex(reply[at]);
  reply.replace(dataEnd + 1, 2, SumText(std::string_view(reply).substr(1, dataEnd - 1)));
}

}  // namespace

std::string Fault::Text() const {
  switch (kind) {
    case Kind::None: return "none";
    case Kind::Silent: return "silent";
    case Kind::Late: return "late " + std::to_string(value);
    case Kind::Short: return "short " + std::to_string(value);
    case Kind::Corrupt: return "corrupt";
    case Kind::BadSum: return "badsum";
    case Kind::NotHex: return "nothex " + std::to_string(value);
    case Kind::Noise: return "noise " + std::to_string(value);
    case Kind::Vanish: return "vanish";
  }
  return "none";
}

bool ParseFault(const std::vector<std::string>& args, Fault& out, std::string& error) {
  static const char* kUsage =
      "fault none|silent|late MS|short N|corrupt|badsum|nothex [N]|noise [N]|vanish";
  if (args.empty()) {
    error = std::string("fault: which fault? (") + kUsage + ")";
    return false;
  }
  const std::string& k = args[0];
  Fault f;
  size_t want = 1;
  if (k == "none")
    f.kind = Fault::Kind::None;
  else if (k == "silent")
    f.kind = Fault::Kind::Silent;
  else if (k == "corrupt")
    f.kind = Fault::Kind::Corrupt;
  else if (k == "badsum")
    f.kind = Fault::Kind::BadSum;
  else if (k == "vanish")
    f.kind = Fault::Kind::Vanish;
  else if (k == "late" || k == "short") {
    f.kind = k == "late" ? Fault::Kind::Late : Fault::Kind::Short;
    want = 2;
    if (args.size() < 2) {
      error = "fault " + k + ": needs " +
              (k == "late" ? "the delay in milliseconds" : "the number of characters");
      return false;
    }
    if (!WholeNumber(args[1], f.value) || f.value < 0) {
      error = "fault " + k + ": '" + args[1] + "' is not a whole number of " +
              (k == "late" ? "milliseconds" : "characters");
      return false;
    }
  } else if (k == "noise") {
    f.kind = Fault::Kind::Noise;
    f.value = kDefaultNoiseChars;
    if (args.size() >= 2) {
      want = 2;
      if (!WholeNumber(args[1], f.value) || f.value < 1 || f.value > kMostNoiseChars) {
        error = "fault noise: '" + args[1] + "' is not a number of characters (1 to " +
                std::to_string(kMostNoiseChars) + ")";
        return false;
      }
    }
  } else if (k == "nothex") {
    f.kind = Fault::Kind::NotHex;
    f.value = 1;
    if (args.size() >= 2) {
      want = 2;
      if (!WholeNumber(args[1], f.value) || f.value < 1) {
        error = "fault nothex: '" + args[1] + "' is not a data character's number (1 or more)";
        return false;
      }
    }
  } else {
    error = "fault: unknown fault '" + k + "' (" + kUsage + ")";
    return false;
  }
  if (args.size() > want) {
    error = "fault " + k + ": unexpected '" + args[want] + "'";
    return false;
  }
  out = f;
  return true;
}

Transmission PlanReply(const Fault& fault, std::string reply) {
  Transmission t;
  switch (fault.kind) {
    case Fault::Kind::Late: t.delay = fault.value / 1000.0; break;
    case Fault::Kind::Short:
      if (reply.size() > static_cast<size_t>(fault.value))
        reply.resize(static_cast<size_t>(fault.value));
      break;
    case Fault::Kind::Corrupt:
      // The first data character when there is one, else the status.
      if (reply.size() > 10)
        reply[7] = Corrupted(reply[7]);
      else if (reply.size() > 6)
        reply[6] = Corrupted(reply[6]);
      break;
    case Fault::Kind::BadSum:
      if (reply.size() >= 2) {
        char& c = reply.back();
        auto v = HexValue(std::string_view(&c, 1));
        c = HexText(v ? (*v + 1) & 0xF : 0, 1)[0];
      }
      break;
    case Fault::Kind::NotHex: ReplaceKeepingTheSum(reply, fault.value); break;
    case Fault::Kind::Noise: {
      static constexpr char kJunk[] = "%~?#";
      for (int i = 0; i < fault.value; ++i) t.noise += kJunk[i % 4];
      t.noiseGap = kNoiseGap;
      break;
    }
    default: break;
  }
  t.text = std::move(reply);
  return t;
}

}  // namespace dp::sim
