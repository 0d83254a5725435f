// Window text as a parameter record holds it: trimmed, in the code page, cut
// after the last whole character that fits, and a character without a code
// marked; and the record's text decoded again for the window.
#include <gtest/gtest.h>

#include "store/record_text.h"

namespace dp {
namespace {

TEST(RecordTextTest, EncodedTrimmedAndCutAtACharacterBoundary) {
  struct Case {
    std::string typed;
    std::string bytes;
    bool cut, unheld;
  };
  const Case cases[] = {
      {"", "", false, false},
      {"  12.5 ", "12.5", false, false},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", true, false},
      {" 校正 ", "\xAE\xD5\xA5\xBF", false, false},
      // 19 ASCII bytes: the Chinese character's two bytes do not fit.
      {std::string(19, 'x') + "校", std::string(19, 'x'), true, false},
      {"简", "?", false, true},
      {"a简b", "a?b", false, true},
      // A character without a code past the cut does not count.
      {std::string(20, 'y') + "简", std::string(20, 'y'), true, false},
  };
  for (const Case& c : cases) {
    const RecordText t = RecordTextOf(c.typed);
    EXPECT_EQ(t.bytes, c.bytes) << c.typed;
    EXPECT_EQ(t.cut, c.cut) << c.typed;
    EXPECT_EQ(t.unheld, c.unheld) << c.typed;
    EXPECT_EQ(t.Whole(), !c.cut && !c.unheld) << c.typed;
  }
  EXPECT_EQ(RecordTextOf("校正天平", 5).bytes, "\xAE\xD5\xA5\xBF") << "a narrower field";
}

TEST(RecordTextTest, StoredTextIsShownDecodedAndTrimmed) {
  EXPECT_EQ(ShownRecordText("\xAE\xD5\xA5\xBF              "), "校正");
  EXPECT_EQ(ShownRecordText("  tare 12           "), "tare 12");
  EXPECT_EQ(ShownRecordText(std::string(20, ' ')), "");
}

}  // namespace
}  // namespace dp
