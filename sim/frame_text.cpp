// Frame fields, checksum and item encoding of the PLC's side of the line.
#include "sim/frame_text.h"

namespace dp::sim {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<uint32_t> HexValue(std::string_view digits) {
  // Eight digits fill 32 bits exactly, so the limit keeps the multiplication below from
  // overflowing.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : digits) {
    int d = DigitValue(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

std::string HexText(uint32_t value, int width) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(width), '0');
  // Fills from the right, so a value wider than the field loses its high digits: 0x1C5 at width 2
  // gives "C5".
  for (int i = width - 1; i >= 0; --i) {
    s[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return s;
}

std::string SumText(std::string_view body) {
  unsigned sum = 3;  // ETX
  // The cast keeps a character above 0x7F from being added as a negative number. Body "0051" sums
  // to 48 + 48 + 53 + 49 + 3 = 201, sent as "C9".
  for (char c : body) sum += static_cast<unsigned char>(c);
  return HexText(sum & 0xFF, 2);
}

std::string ItemText(int32_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  std::string s;
  // 1000 is 0x3E8, so the bytes go out as E8, 03, 00, 00 and the text is "E8030000".
  for (int byte = 0; byte < 4; ++byte) s += HexText((u >> (8 * byte)) & 0xFF, 2);
  return s;
}

std::optional<int32_t> ItemValue(std::string_view eight) {
  if (eight.size() != 8) return std::nullopt;
  uint32_t u = 0;
  // Starts at the last pair, the most significant byte, and shifts it up as the earlier pairs
  // follow. "E8030000" gives 1000 again.
  for (int byte = 3; byte >= 0; --byte) {
    auto b = HexValue(eight.substr(static_cast<size_t>(2 * byte), 2));
    if (!b) return std::nullopt;
    u = (u << 8) | *b;
  }
  return static_cast<int32_t>(u);
}

FrameCheck SplitFrame(std::string_view frame, std::string& body) {
  // STX, at least one body character, ETX, two checksum characters.
  if (frame.size() < 4 || frame.front() != kStx || frame[frame.size() - 3] != kEtx)
    return FrameCheck::Malformed;
  std::string_view b = frame.substr(1, frame.size() - 4);
  auto sent = HexValue(frame.substr(frame.size() - 2));
  // The received sum is written out again in capitals before the comparison, so "c9" matches "C9".
  // The caller's body is filled in only after this check.
  if (!sent || HexText(*sent, 2) != SumText(b)) return FrameCheck::BadChecksum;
  body.assign(b);
  return FrameCheck::Ok;
}

Request ParseRequest(std::string_view body) {
  Request r;
  // Bad format is the starting answer, so each early return below reports it unless a more
  // specific status was set first. A body under 4 characters also leaves station and command
  // empty.
  r.status = std::string(kStatusBadFormat);
  if (body.size() < 4) return r;
  r.station.assign(body.substr(0, 2));
  r.command.assign(body.substr(2, 2));
  if (r.command != "51" && r.command != "61") {
    r.status = std::string(kStatusBadCommand);
    return r;
  }
  if (body.size() < 10) return r;
  auto address = HexValue(body.substr(4, 4));
  auto bytes = HexValue(body.substr(8, 2));
  if (!address || !bytes) return r;
  r.byteCount = static_cast<int>(*bytes);
  // Two address steps make one word register: 0x1D60 - 0x1C00 = 352, which is register 176. An odd
  // distance falls between registers.
  if (*address < kAddressBase || (*address - kAddressBase) % 2 != 0) {
    r.status = std::string(kStatusBadAddress);
    return r;
  }
  r.reg = static_cast<int>((*address - kAddressBase) / 2);
  if (r.byteCount == 0 || r.byteCount % 4 != 0) return r;
  r.count = r.byteCount / 4;
  // An item covers two word registers, so 63 items from register 8066 end exactly at 8192 and
  // still fit, while 8067 is refused.
  if (r.reg + 2 * r.count > kWordRegisters) {
    r.status = std::string(kStatusBadAddress);
    return r;
  }
  const size_t dataLen = r.command == "61" ? static_cast<size_t>(2 * r.byteCount) : 0;
  // A read must end after the byte count, and a write must carry two digits for each byte
  // announced.
  if (body.size() != 10 + dataLen) return r;
  for (int i = 0; i < static_cast<int>(dataLen / 8); ++i) {
    auto v = ItemValue(body.substr(10 + 8 * static_cast<size_t>(i), 8));
    if (!v) {
      // A bad item discards those already parsed, so a refused request carries no partial data.
      r.items.clear();
      return r;
    }
    r.items.push_back(*v);
  }
  r.status = std::string(kStatusOk);
  return r;
}

std::string ReplyFrame(std::string_view command, std::string_view status, std::string_view data) {
  std::string body = "00";
  body += command;
  body += status;
  body += data;
  return std::string(1, kStx) + body + kEtx + SumText(body);
}

std::string RequestFrame(std::string_view command, int reg, int count,
                         const std::vector<int32_t>& items) {
  std::string body = "00";
  body += command;
  body += HexText(static_cast<uint32_t>(kAddressBase + 2 * reg), 4);
  body += HexText(static_cast<uint32_t>(count * 4), 2);
  for (int32_t v : items) body += ItemText(v);
  return std::string(1, kStx) + body + kEtx + SumText(body);
}

}  // namespace dp::sim
