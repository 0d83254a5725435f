// The PLC's side of the frame format, written independently of the PC's
// codec: hexadecimal fields, the character-sum checksum, the 32-bit item as
// eight digits least significant byte first, and the layout of a request
// and of a reply.
//
//   request: STX station(2) command(2) address(4) bytecount(2) [data] ETX sum(2)
//   reply:   STX station(2) command(2) status(2) [items] ETX sum(2)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dp::sim {

inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
inline constexpr int kWordRegisters = 8192;  // word registers 0..8191
inline constexpr int kAddressBase = 0x1C00;  // address field of register 0

// Reply status of the PLC.
inline constexpr std::string_view kStatusOk = "00";
inline constexpr std::string_view kStatusBadCommand = "01";  // neither read nor write
inline constexpr std::string_view kStatusBadAddress = "02";  // outside the registers
inline constexpr std::string_view kStatusBadFormat = "03";   // count or data malformed

// Value of a text of hexadecimal digits (either case); nullopt when it is
// empty, holds anything else, or is longer than 8 digits.
std::optional<uint32_t> HexValue(std::string_view digits);
// `value` as exactly `width` capital hexadecimal digits (the low ones).
std::string HexText(uint32_t value, int width);

// Sum of the character codes of `body`, plus 3 for ETX, as the last two
// capital hexadecimal digits.
std::string SumText(std::string_view body);

// One item: eight digits, bytes least significant first.
std::string ItemText(int32_t value);
// The item written by ItemText; nullopt unless eight hexadecimal digits.
std::optional<int32_t> ItemValue(std::string_view eight);

// A complete frame split into its body (the characters between STX and
// ETX) after its checksum was checked.
enum class FrameCheck { Ok, Malformed, BadChecksum };
FrameCheck SplitFrame(std::string_view frame, std::string& body);

// A request as the PLC reads it. Fields that do not parse stay at -1.
struct Request {
  std::string station;  // "00"
  std::string command;  // "51" read, "61" write
  int reg = -1;         // first word register
  int count = -1;       // items (byte count / 4)
  int byteCount = -1;
  std::vector<int32_t> items;  // written items, for "61"
  std::string status;          // kStatusOk, or why it is refused
};
// Parses a body (between STX and ETX); `status` says what is wrong.
Request ParseRequest(std::string_view body);

// A whole reply frame: STX "00" command status data ETX checksum.
std::string ReplyFrame(std::string_view command, std::string_view status, std::string_view data);
// A whole request frame (tests and service tools): register n, `count`
// items; for "61" the items are encoded as data.
std::string RequestFrame(std::string_view command, int reg, int count,
                         const std::vector<int32_t>& items = {});

}  // namespace dp::sim
