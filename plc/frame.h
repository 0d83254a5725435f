// The PLC's frame codec: the request frame byte by byte, the encodings of a
// register address, a byte count and the data items, the checksum, and how a
// reply is turned back into numbers. Pure functions: no port, no state.
//
//   request: STX "00" command address(4) bytecount(2) [data] ETX checksum(2)
//   reply:   STX "00" command status(2) [items, 8 characters each] ETX checksum(2)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dp::plc {

inline constexpr char kSTX = '\x02';
inline constexpr char kETX = '\x03';
inline constexpr int kLastRegister = 8191;
inline constexpr int kMaxItems = 63;  // a byte count of at most 255
// The value a missing 32-bit item decodes as (the hexadecimal text "1").
inline constexpr int32_t kMissingItem = -268435455;

// plcDDD: the 4-character address field of word register n: hexadecimal of
// 0x1C00 + 2n. n must be 0..8191.
std::string plcDDD(int n);

// The byte count field: count x 4 in hexadecimal, at least two digits.
std::string ByteCountField(int count);

// The checksum of the characters between STX and ETX: their codes plus 3
// (ETX), the last two hexadecimal digits.
std::string Checksum(std::string_view body);

// KPLCss: direction 0 encodes data[1..count] into text (the data field, which
// it replaces); any other direction decodes reply text into data[1..count].
// Nothing happens when count is outside 1..255 or beyond the buffer.
void KPLCss(int direction, int count, std::span<int32_t> data, std::string& text);

// What can be wrong with a request before anything is sent.
enum class RequestError { None, UnknownCommand, RegisterOutOfRange, CountOutOfRange };
RequestError CheckRequest(std::string_view command, int reg, int count);
const char* RequestErrorText(RequestError e);

// The request frame for command "51" (read) or "61" (write; data is the data
// field from KPLCss). The request must have passed CheckRequest.
std::string RequestFrame(std::string_view command, int reg, int count, std::string_view data);

// Characters a complete reply holds: 10 + 8 x count for "51", 10 for "61".
int ExpectedReplyLength(std::string_view command, int count);

// Leading and trailing spaces removed (and nothing else).
std::string TrimSpaces(std::string_view text);

// Whether a reply (spaces trimmed) is exactly one well-formed reply frame to
// `command`: `expected` characters, STX first, the echoed command, a status
// and items of hexadecimal digits only (0-9, A-F), ETX and the checksum in
// their places. Every reply that passes decodes to the same numbers as
// before; one that fails carries numbers nobody can trust (a character that
// is not a digit would cut its item short into a large negative number, and
// the additive checksum lets about one such corruption in 256 through).
bool ValidReply(std::string_view reply, std::string_view command, int expected);

}  // namespace dp::plc
