// The frame codec against vectors worked out by hand from the frame layout
// (character sums, byte order), independent of the code under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plc/frame.h"

namespace dp::plc {
namespace {

const std::string STX = "\x02", ETX = "\x03";

TEST(FrameCodec, AddressField) {
  struct Case {
    int reg;
    const char* field;
  } cases[] = {{0, "1C00"},    {176, "1D60"}, {310, "1E6C"}, {1600, "2880"},
               {8191, "5BFE"}, {208, "1DA0"}, {7004, "52B8"}};
  for (const auto& c : cases) EXPECT_EQ(plcDDD(c.reg), c.field) << c.reg;
}

TEST(FrameCodec, ByteCountField) {
  EXPECT_EQ(ByteCountField(1), "04");
  EXPECT_EQ(ByteCountField(2), "08");
  EXPECT_EQ(ByteCountField(3), "0C");
  EXPECT_EQ(ByteCountField(12), "30");
  EXPECT_EQ(ByteCountField(63), "FC");
}

TEST(FrameCodec, WorkedExampleWriteRegister310) {
  int32_t data[101] = {};
  data[1] = 1;
  std::string text;
  KPLCss(0, 1, data, text);
  EXPECT_EQ(text, "01000000");
  // Character sum of "00611E6C0401000000" is 923; + 3 = 926 = 0x39E.
  EXPECT_EQ(RequestFrame("61", 310, 1, text), STX + "00611E6C0401000000" + ETX + "9E");
}

TEST(FrameCodec, WorkedExampleRead12At176) {
  EXPECT_EQ(RequestFrame("51", 176, 12, ""), STX + "00511D6030" + ETX + "07");
  EXPECT_EQ(ExpectedReplyLength("51", 12), 106);
  EXPECT_EQ(ExpectedReplyLength("61", 12), 10);
}

TEST(FrameCodec, ChecksumOfShortSums) {
  EXPECT_EQ(Checksum(""), "03");  // one hexadecimal digit gets a leading 0
  EXPECT_EQ(Checksum("\x0A"), "0D");
  EXPECT_EQ(Checksum("00"), "63");  // 48 + 48 + 3 = 99
}

TEST(FrameCodec, ItemEncodingLeastSignificantByteFirst) {
  struct Case {
    int32_t value;
    const char* chars;
  } cases[] = {{1, "01000000"},         {258, "02010000"},       {-1, "FFFFFFFF"},
               {0, "00000000"},         {25000, "A8610000"},     {0x12345678, "78563412"},
               {INT32_MIN, "00000080"}, {-268435455, "010000F0"}};
  for (const auto& c : cases) {
    int32_t data[101] = {};
    data[1] = c.value;
    std::string text;
    KPLCss(0, 1, data, text);
    EXPECT_EQ(text, c.chars) << c.value;
  }
}

TEST(FrameCodec, WriteOfSeveralItemsInOrder) {
  int32_t data[101] = {};
  data[1] = 50;
  data[2] = 5;
  data[3] = 5;
  std::string text;
  KPLCss(0, 3, data, text);
  EXPECT_EQ(text, "320000000500000005000000");
  // Register 1660: 0x1C00 + 3320 = 0x28F8; 3 items: byte count 0C.
  std::string body = "006128F80C" + text;
  unsigned sum = 3;
  for (char ch : body) sum += static_cast<unsigned char>(ch);
  char cs[3];
  std::snprintf(cs, sizeof cs, "%02X", sum % 256);
  EXPECT_EQ(RequestFrame("61", 1660, 3, text), STX + body + ETX + cs);
}

// A reply as the PLC sends it: STX, station, echoed command, status, items,
// ETX, checksum.
std::string Reply(const std::vector<std::string>& items) {
  std::string body = "005100";
  for (const auto& i : items) body += i;
  return STX + body + ETX + Checksum(body);
}

TEST(FrameCodec, ReplyDecoding) {
  struct Case {
    const char* item;
    int32_t value;
  } cases[] = {
      {"02010000", 258},
      {"FFFFFFFF", 268435455},  // the high half of the top byte is dropped
      {"40E20100", 123456},
      {"2D000000", 45},
      {"F0490200", 150000},
      {"00000000", 0},
      {"010000F0", 1},           // top nibble F dropped
      {"0a0b0c0d", 0x0D0C0B0A},  // lower-case digits read as digits
      // "1" + '0' + "00" + "G0" + "01": read up to the G, "1000".
      {"01G00000", 0x1000 - 268435456},
  };
  for (const auto& c : cases) {
    int32_t data[101] = {};
    std::string text = Reply({c.item});
    KPLCss(1, 1, data, text);
    EXPECT_EQ(data[1], c.value) << c.item;
  }
}

TEST(FrameCodec, ShortReplyDecodesMissingItems) {
  int32_t data[101] = {};
  std::string seven = STX + "005100";
  KPLCss(1, 1, data, seven);
  EXPECT_EQ(data[1], kMissingItem);
  EXPECT_EQ(kMissingItem, -268435455);

  // Two items asked, one complete item present, then ETX and checksum: the
  // second item is built from ETX and the checksum and whatever is missing.
  std::string reply = Reply({"02010000"});
  int32_t two[101] = {};
  KPLCss(1, 2, two, reply);
  EXPECT_EQ(two[1], 258);
  // Item 2 starts at position 16 (ETX) and the reply ends at 18: its text
  // is "1" + "" + "" + (checksum digit 2) + (ETX, checksum digit 1), read up
  // to the ETX.
  const std::string cs = Checksum("00510002010000");
  const int digit = cs[1] <= '9' ? cs[1] - '0' : cs[1] - 'A' + 10;
  EXPECT_EQ(two[2], 0x10 + digit - 268435456);

  // A reply cut inside an item: position p+7 missing, p+4..p+5 present.
  std::string cut = STX + "005100" + "563412";  // p..p+5 = 56 34 12
  int32_t three[101] = {};
  KPLCss(1, 1, three, cut);
  EXPECT_EQ(three[1], 0x1123456 - 268435456);
}

TEST(FrameCodec, RoundTripNegativeOne) {
  int32_t data[101] = {};
  data[1] = -1;
  std::string items;
  KPLCss(0, 1, data, items);
  EXPECT_EQ(items, "FFFFFFFF");
  std::string reply = Reply({items});
  KPLCss(1, 1, data, reply);
  EXPECT_EQ(data[1], 268435455);
}

TEST(FrameCodec, CountOutsideRangeLeavesEverythingUntouched) {
  for (int count : {0, 256, -1}) {
    int32_t data[101] = {};
    data[1] = 77;
    std::string text = "untouched";
    KPLCss(0, count, data, text);
    EXPECT_EQ(text, "untouched");
    KPLCss(1, count, data, text);
    EXPECT_EQ(data[1], 77);
  }
  // A count beyond the buffer (101 elements) is not served either.
  int32_t data[101] = {};
  std::string text = Reply({});
  KPLCss(1, 101, data, text);
  EXPECT_EQ(data[1], 0);
}

TEST(FrameCodec, RequestsThePlcCannotTakeAreRejected) {
  EXPECT_EQ(CheckRequest("51", 0, 1), RequestError::None);
  EXPECT_EQ(CheckRequest("61", 8191, 63), RequestError::None);
  EXPECT_EQ(CheckRequest("51", -1, 1), RequestError::RegisterOutOfRange);
  EXPECT_EQ(CheckRequest("51", 8192, 1), RequestError::RegisterOutOfRange);
  EXPECT_EQ(CheckRequest("51", 176, 64), RequestError::CountOutOfRange);
  EXPECT_EQ(CheckRequest("51", 176, 0), RequestError::CountOutOfRange);
  EXPECT_EQ(CheckRequest("71", 176, 1), RequestError::UnknownCommand);
}

// A reply frame around any body, its checksum made to match.
std::string Framed(const std::string& body) { return STX + body + ETX + Checksum(body); }

TEST(FrameCodec, ValidReplyIsExactlyOneFrame) {
  const std::string good = Reply({"02010000"});
  std::string badSum = good;
  badSum.back() = badSum.back() == '0' ? '1' : '0';
  std::string badDigit = good;
  badDigit[9] = '7';  // a corrupted data character, the checksum as it was
  struct Case {
    const char* what;
    std::string reply;
    const char* command;
    int expected;
    bool valid;
  } cases[] = {
      {"one item read", good, "51", 18, true},
      {"write", Framed("006100"), "61", 10, true},
      {"write refused with a status", Framed("006103"), "61", 10, true},
      {"every hexadecimal digit", Framed("0051000123456789ABCDEF"), "51", 26, true},
      {"not the command asked", good, "61", 18, false},
      {"wrong checksum", badSum, "51", 18, false},
      {"corrupted digit", badDigit, "51", 18, false},
      {"one character short", good.substr(0, 17), "51", 18, false},
      {"a character before", "X" + good, "51", 18, false},
      {"a character after", good + "X", "51", 18, false},
      {"fewer items than asked", good, "51", 26, false},
      // Corruptions that keep the checksum: characters that are no digits.
      // Found by fuzzing: STX "005100", the item "02" D0 00 00 AE 00 00,
      // ETX "09" - length, echo and checksum all match.
      {"item of bytes that are no digits",
       STX + "005100" + std::string("02\xD0\x00\x00\xAE\x00\x00", 8) + ETX + "09", "51", 18, false},
      {"a letter past F in an item", Framed("00510002G10000"), "51", 18, false},
      {"lower-case digits", Framed("0051000a0b0c0d"), "51", 18, false},
      {"a blank inside an item", Framed("00510002 10000"), "51", 18, false},
      {"status that is no digits", Framed("0051X002010000"), "51", 18, false},
      {"write status that is no digits", Framed("00610x"), "61", 10, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ValidReply(c.reply, c.command, c.expected), c.valid) << c.what;
  // The fuzzed frame is what it says: its checksum matches its body.
  EXPECT_EQ(Checksum(cases[11].reply.substr(1, 14)), "09");
}

TEST(FrameCodec, TrimOnlySpaces) {
  EXPECT_EQ(TrimSpaces("  " + STX + "00 " + ETX + "07  "), STX + "00 " + ETX + "07");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(TrimSpaces("\r\nA\r\n"), "\r\nA\r\n");
}

}  // namespace
}  // namespace dp::plc
