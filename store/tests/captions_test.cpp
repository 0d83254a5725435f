// Caption files: creation and completion, the 70-character text in the
// caption code page, and the language decision with record 1000.
#include "captions_fixture.h"
#include "store/captions.h"
#include "store/param_record.h"

namespace dp {
namespace {

using testing::CaptionsTest;
using testing::kCalibrateBig5;
using testing::kCalibrateUtf8;

// SetUp leaves LanguageNumber at 0, so the first access must settle the language before it can
// name a file: 0 becomes 2 and is stored back.
TEST_F(CaptionsTest, AbsentFileIsCreatedBlankAndLanguageZeroMeansTwo) {
  CaptionText = "old";
  EXPECT_TRUE(AccessCaptionRecord(kCaptionGet, 768));
  EXPECT_EQ(LanguageNumber, 2);
  EXPECT_EQ(CaptionText, "");
  // 1200 records of 82 bytes make 98400.
  EXPECT_EQ(Bytes("c:\\kortexe\\vbpp\\adccm2.qx").size(), 98400u);
  EXPECT_EQ(Bytes(CaptionFileName(2)).substr(0, 82), Rec82(""));
  int16_t n = 0;
  AccessCaptionRecord(kCaptionCount, n, 2);
  EXPECT_EQ(n, 1200);
  EXPECT_EQ(CaptionFileName(12), "c:\\kortexe\\vbpp\\adccm12.qx");
}

TEST_F(CaptionsTest, TextIsDecodedTrimmedAndCutAt70) {
  const std::string long75 = std::string(70, 'A') + "BCDEF";
  // Byte 70 is the lead byte of the first character and byte 71 its second half, so the cut at 70
  // has to drop the whole character and leave 69.
  const std::string split = std::string(69, 'x') + kCalibrateBig5;  // a character across 70/71
  WriteCaptions(2, {{100, "  " + kCalibrateBig5 + " OK  "}, {101, long75}, {102, split}});
  AccessCaptionRecord(kCaptionGet, 100);
  EXPECT_EQ(CaptionText, kCalibrateUtf8 + " OK");
  AccessCaptionRecord(kCaptionGet, 101);
  EXPECT_EQ(CaptionText, std::string(70, 'A'));
  // The file holds BCDEF in bytes 71..75, but the get blanks bytes 71..80 in the record as well as
  // in CaptionText.
  EXPECT_EQ(CaptionRecord.Text, std::string(70, 'A') + std::string(10, ' '));
  AccessCaptionRecord(kCaptionGet, 102);
  EXPECT_EQ(CaptionText, std::string(69, 'x'));
  AccessCaptionRecord(kCaptionGet, 5000);  // past the end
  EXPECT_EQ(CaptionText, "");
}

TEST_F(CaptionsTest, CodePageIsASetting) {
  SetCaptionCodePage("CP1252");
  WriteCaptions(2, {{1, "Caf\xE9"}});
  AccessCaptionRecord(kCaptionGet, 1);
  EXPECT_EQ(CaptionText, "Café");
  SetCaptionCodePage("CP950");
  EXPECT_EQ(EncodeCaptionText(kCalibrateUtf8), kCalibrateBig5);
  // The byte FF decodes to U+FFFD, which is EF BF BD in UTF-8. The literal is split because a b
  // straight after \xFF would be read as another hex digit.
  EXPECT_EQ(DecodeCaptionText("a\xFF"
                              "b"),
            "a\xEF\xBF\xBD"
            "b");
  SetCaptionRecordText(std::string(39, 'y') + kCalibrateUtf8);  // 39 + 8 bytes fit
  EXPECT_EQ(CaptionRecord.Text, store::Fixed(std::string(39, 'y') + kCalibrateBig5, 80));
  // The first character would need bytes 80 and 81 of an 80-byte field, so it is left out whole
  // and a space fills byte 80.
  SetCaptionRecordText(std::string(79, 'z') + kCalibrateUtf8);  // no half character at the end
  EXPECT_EQ(CaptionRecord.Text, std::string(79, 'z') + " ");
}

TEST_F(CaptionsTest, PutTurnsNulIntoSpacesAndRecordZeroWritesNothing) {
  WriteCaptions(3, {});
  // The explicit length 5 keeps the NUL inside the string; without it the literal would end after
  // "ab".
  CaptionRecord.Text = std::string("ab\0cd", 5) + std::string(75, '\0');
  CaptionRecord.Number = 7;
  AccessCaptionRecord(kCaptionPut, 5, 3);
  EXPECT_EQ(Bytes(CaptionFileName(3)).substr(4 * 82, 82), Rec82("ab cd", 7));
  std::string before = Bytes(CaptionFileName(3));
  AccessCaptionRecord(kCaptionPut, 0, 3);
  EXPECT_EQ(Bytes(CaptionFileName(3)), before);
}

TEST_F(CaptionsTest, ShortFileIsCompletedKeepingItsRecords) {
  SetBytes(CaptionFileName(2), Rec82("first") + Rec82("second"));
  AccessCaptionRecord(kCaptionGet, 2);
  EXPECT_EQ(CaptionText, "second");
  std::string b = Bytes(CaptionFileName(2));
  ASSERT_EQ(b.size(), 98400u);
  EXPECT_EQ(b.substr(0, 164), Rec82("first") + Rec82("second"));
  EXPECT_EQ(b.substr(164, 82), Rec82(""));
}

TEST_F(CaptionsTest, LanguageComesFromRecord1000AndFile44) {
  // SetLanguageRecord replaces bytes at offset 999 * 82 = 81918, so file 1 must have its full
  // length first.
  WriteCaptions(1, {});
  SetLanguageRecord(0);
  WriteParamText(44, 2, "3");
  int16_t choice = 0, request = 0;
  EXPECT_TRUE(DecideLanguage(choice, request));
  EXPECT_EQ(LanguageNumber, 3);
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(LanguageRecordNumber(), 3);

  // No choice in file 44: record 1000 decides; out of range means 2.
  struct Case {
    // 12 is the highest number accepted here; 13 and -1 give language 2, while the stored number
    // stays as it was.
    int16_t stored;
    int16_t language;
  } cases[] = {{5, 5}, {12, 12}, {13, 2}, {-1, 2}};
  WriteParamText(44, 2, "");
  for (const Case& c : cases) {
    SetLanguageRecord(c.stored);
    DecideLanguage(choice, request);
    EXPECT_EQ(LanguageNumber, c.language) << c.stored;
    EXPECT_EQ(LanguageRecordNumber(), c.stored);  // choice 0 writes nothing
  }
}

TEST_F(CaptionsTest, LanguageClicksStepThroughOneTwoThree) {
  WriteCaptions(1, {});
  SetLanguageRecord(2);
  WriteParamText(44, 2, "2");
  int16_t choice = 0, request = 0;
  DecideLanguage(choice, request);
  ASSERT_EQ(LanguageNumber, 2);
  for (int want : {3, 1, 2}) {
    // DecideLanguage updates choice and clears request, so each click steps on from the last
    // result: 2 to 3, 3 to 1, 1 to 2.
    request = NextLanguageRequest(choice);
    DecideLanguage(choice, request);
    EXPECT_EQ(LanguageNumber, want);
    EXPECT_EQ(request, 0);
    EXPECT_EQ(LanguageRecordNumber(), want);
  }
  // A choice outside 1..3 starts the cycle again at 1.
  EXPECT_EQ(NextLanguageRequest(0), 1);
  EXPECT_EQ(NextLanguageRequest(7), 1);
}

TEST_F(CaptionsTest, UncheckedLanguageTakesRecord1000AsItStands) {
  WriteCaptions(1, {});
  // DecideLanguage would turn 40 into 2; this read applies no range.
  SetLanguageRecord(40);
  EXPECT_TRUE(ReadLanguageUnchecked());
  EXPECT_EQ(LanguageNumber, 40);
}

}  // namespace
}  // namespace dp
