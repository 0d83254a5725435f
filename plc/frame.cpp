// The PLC frame codec (see frame.h for the layout).
#include <cstdio>

#include "core/text.h"
#include "plc/frame.h"

namespace dp::plc {

namespace {

// Turns register requests into the PLC's ASCII frames and reply text back into numbers. For a
// write, KPLCss first encodes the items and RequestFrame wraps them between the address fields and
// the checksum. A reply should pass ValidReply, given the length from ExpectedReplyLength, before
// KPLCss decodes it, because the decoder itself reports no errors.
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whether every character is a hexadecimal digit as the PLC writes them
// (0-9, A-F: capitals only).
bool AllHexDigits(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Characters start..start+len-1 of text, positions counting from 1; what
// lies past the end is empty.
std::string_view Mid(std::string_view text, size_t start, size_t len) {
  // Checked first because start - 1 would wrap for 0 and substr throws beyond the end.
  if (start < 1 || start > text.size()) return {};
  return text.substr(start - 1, len);
}

// The value of a hexadecimal text read up to its first character that is
// not a hexadecimal digit (at most 8 digits here).
int64_t HexPrefix(std::string_view text) {
  int64_t v = 0;
  for (char c : text) {
    int d = HexValue(c);
    if (d < 0) break;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

std::string plcDDD(int n) {
  // Register 310 gives 0x1C00 + 620 = "1E6C".
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(0x1C00 + 2 * n) & 0xFFFFu);
  return buf;
}

std::string ByteCountField(int count) {
  char buf[8];
  // 63 items give "FC"; 64 would give "100", a third digit that shifts the rest of the frame.
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(count * 4));
  return buf;
}

std::string Checksum(std::string_view body) {
  unsigned s = 0;
  // The cast keeps codes above 127 positive where char is signed.
  for (char c : body) s += static_cast<unsigned char>(c);
  s += static_cast<unsigned char>(kETX);
  return {kHexDigits[(s >> 4) & 0xF], kHexDigits[s & 0xF]};
}

void KPLCss(int direction, int count, std::span<int32_t> data, std::string& text) {
  // Element 0 is skipped, so the span needs count + 1 elements.
  if (count < 1 || count > 255 || static_cast<size_t>(count) >= data.size()) return;
  if (direction == 0) {
    std::string out;
    out.reserve(static_cast<size_t>(count) * 8);
    for (int i = 1; i <= count; ++i) {
      auto u = static_cast<uint32_t>(data[static_cast<size_t>(i)]);
      for (int byte = 0; byte < 4; ++byte) {  // least significant byte first
        unsigned b = (u >> (8 * byte)) & 0xFFu;
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0xF];
      }
    }
    text = std::move(out);
    return;
  }
  for (int i = 1; i <= count; ++i) {
    // Positions count from 1: STX, "00", command and status fill 1 to 7, so the first item starts
    // at 8.
    size_t p = 8 + 8 * static_cast<size_t>(i - 1);
    // The bytes are put back most significant first behind a leading 1, which the subtraction of
    // 0x10000000 removes: "2C010000" becomes "1000012C", then 300. With no characters left only
    // "1" remains, which gives kMissingItem.
    std::string hex = "1";
    hex += Mid(text, p + 7, 1);
    hex += Mid(text, p + 4, 2);
    hex += Mid(text, p + 2, 2);
    hex += Mid(text, p, 2);
    data[static_cast<size_t>(i)] = static_cast<int32_t>(HexPrefix(hex) - 268435456);
  }
}

RequestError CheckRequest(std::string_view command, int reg, int count) {
  if (command != "51" && command != "61") return RequestError::UnknownCommand;
  if (reg < 0 || reg > kLastRegister) return RequestError::RegisterOutOfRange;
  if (count < 1 || count > kMaxItems) return RequestError::CountOutOfRange;
  return RequestError::None;
}

const char* RequestErrorText(RequestError e) {
  switch (e) {
    case RequestError::None: return "ok";
    case RequestError::UnknownCommand: return "unknown command (51 reads, 61 writes)";
    case RequestError::RegisterOutOfRange: return "register outside 0..8191";
    case RequestError::CountOutOfRange: return "item count outside 1..63";
  }
  return "?";
}

std::string RequestFrame(std::string_view command, int reg, int count, std::string_view data) {
  std::string body = "00";
  body += command;
  body += plcDDD(reg);
  body += ByteCountField(count);
  // Data passed along with a read is ignored.
  if (command == "61") body += data;
  std::string frame;
  frame.reserve(body.size() + 4);
  frame += kSTX;
  frame += body;
  frame += kETX;
  frame += Checksum(body);
  return frame;
}

int ExpectedReplyLength(std::string_view command, int count) {
  return command == "51" ? 10 + count * 8 : 10;
}

std::string TrimSpaces(std::string_view text) { return Trimmed(text); }

bool ValidReply(std::string_view reply, std::string_view command, int expected) {
  // The length test comes first: the fixed positions and n - 8 below rely on at least 10
  // characters.
  if (expected < 10 || reply.size() != static_cast<size_t>(expected)) return false;
  const auto n = static_cast<size_t>(expected);
  if (reply[0] != kSTX || reply.substr(3, 2) != command || reply[n - 3] != kETX) return false;
  // Status and items, between the echoed command and ETX.
  if (!AllHexDigits(reply.substr(5, n - 8))) return false;
  // The sum covers everything after STX up to the last character before ETX; Checksum adds ETX
  // itself.
  return Checksum(reply.substr(1, n - 4)) == reply.substr(n - 2, 2);
}

}  // namespace dp::plc
