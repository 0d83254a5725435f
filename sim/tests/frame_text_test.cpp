// The PLC side's frame fields against vectors worked out by hand (character
// sums, byte order), and how it reads requests it must refuse.
#include <gtest/gtest.h>

#include "sim/frame_text.h"
#include "sim/tests/sim_fixture.h"

namespace dp::sim {
namespace {

using test::ETX;
using test::STX;

TEST(SimFrameText, ChecksumOfTheWorkedExamples) {
  EXPECT_EQ(SumText("00611E6C0401000000"), "9E");  // 923 + 3 = 0x39E
  EXPECT_EQ(SumText("00511D6030"), "07");
  EXPECT_EQ(SumText(""), "03");
}

TEST(SimFrameText, ItemsLeastSignificantByteFirst) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{1, "01000000"},          {258, "02010000"},    {-1, "FFFFFFFF"},
               {0x12345678, "78563412"}, {150000, "F0490200"}, {0, "00000000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ItemText(c.value), c.text) << c.value;
    EXPECT_EQ(ItemValue(c.text), c.value) << c.text;
  }
  EXPECT_FALSE(ItemValue("0100000"));
  EXPECT_FALSE(ItemValue("0100000G"));
}

TEST(SimFrameText, ReplyFrames) {
  EXPECT_EQ(ReplyFrame("61", "00", ""), STX + "006100" + ETX + "2A");
  EXPECT_EQ(ReplyFrame("51", "00", ItemText(1)), STX + "00510001000000" + ETX + "AA");
  EXPECT_EQ(RequestFrame("51", 176, 12), test::kReadWeights);
  EXPECT_EQ(RequestFrame("61", 310, 1, {1}), test::kWrite310);
}

TEST(SimFrameText, SplitChecksTheSum) {
  std::string body;
  EXPECT_EQ(SplitFrame(test::kReadWeights, body), FrameCheck::Ok);
  EXPECT_EQ(body, "00511D6030");
  EXPECT_EQ(SplitFrame(STX + "00511D6030" + ETX + "08", body), FrameCheck::BadChecksum);
  EXPECT_EQ(SplitFrame(STX + "00511D6030" + ETX + "0x", body), FrameCheck::BadChecksum);
  EXPECT_EQ(SplitFrame(STX + "00511D6030" + "07", body), FrameCheck::Malformed);
  EXPECT_EQ(SplitFrame("00511D6030" + ETX + "07", body), FrameCheck::Malformed);
  // Either case of hexadecimal digit is a number to the controller.
  EXPECT_EQ(SplitFrame(STX + "00611E6C0401000000" + ETX + "9e", body), FrameCheck::Ok);
}

TEST(SimFrameText, RequestsAndWhyTheyAreRefused) {
  struct Case {
    const char* body;
    const char* status;
    int reg, count;
  } cases[] = {
      {"00511D6030", "00", 176, 12},        {"00511d6030", "00", 176, 12},
      {"00515BFC04", "00", 8190, 1},        {"00511C00FC", "00", 0, 63},
      {"00711D6030", "01", -1, -1},   // neither read nor write
      {"00511BFE04", "02", -1, -1},   // below register 0
      {"00511D6104", "02", -1, -1},   // between two registers
      {"00515BFE04", "02", 8191, 1},  // the item's high word would be 8192
      {"00511D6003", "03", 176, -1},  // not whole items
      {"00511D6000", "03", 176, -1},        {"00511D60", "03", -1, -1},
      {"00511D6030FF", "03", 176, 12},       // a read carries no data
      {"00611E6C04010000", "03", 310, 1},    // data too short
      {"00611E6C04010000G0", "03", 310, 1},  // not hexadecimal
  };
  for (const auto& c : cases) {
    Request r = ParseRequest(c.body);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.reg, c.reg) << c.body;
    EXPECT_EQ(r.count, c.count) << c.body;
  }
  Request w = ParseRequest("00611E6C08" + ItemText(-5) + ItemText(7));
  ASSERT_EQ(w.status, "00");
  EXPECT_EQ(w.items, (std::vector<int32_t>{-5, 7}));
}

}  // namespace
}  // namespace dp::sim
