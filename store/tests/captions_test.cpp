// Caption files: creation and completion, the 70-character text in the
// caption code page, the language decision with record 1000, and the caption
// routine helper on a form.
#include "store/caption_tables.h"
#include "store/captions.h"
#include "store/param_record.h"
#include "store_fixture.h"
#include "ui/form.h"
#include "ui/form_desc.h"

namespace dp {
namespace {

using testing::StoreTest;

// "校正天平" in CP950.
const std::string kCalibrateBig5 = "\xAE\xD5\xA5\xBF\xA4\xD1\xA5\xAD";
const std::string kCalibrateUtf8 = "校正天平";

class CaptionsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    LanguageNumber = 0;
    SetCaptionCodePage("CP950");
  }
  static std::string Rec82(std::string_view text, int16_t number = 0) {
    std::string r = store::Fixed(text, 80) + "  ";
    store::PutInt16(r, 80, number);
    return r;
  }
  // A caption file of 1200 records with some texts set.
  void WriteCaptions(int16_t language, std::initializer_list<std::pair<int, std::string>> texts) {
    std::string file;
    for (int i = 0; i < 1200; ++i) file += Rec82("");
    for (const auto& [n, t] : texts) file.replace(static_cast<size_t>(n - 1) * 82, 82, Rec82(t));
    SetBytes(CaptionFileName(language), file);
  }
  void SetLanguageRecord(int16_t number) {
    std::string f = Bytes(CaptionFileName(1));
    f.replace(999 * 82, 82, Rec82("", number));
    SetBytes(CaptionFileName(1), f);
  }
  int16_t LanguageRecordNumber() {
    return store::GetInt16(Bytes(CaptionFileName(1)), 999 * 82 + 80);
  }
};

TEST_F(CaptionsTest, AbsentFileIsCreatedBlankAndLanguageZeroMeansTwo) {
  CaptionText = "old";
  EXPECT_TRUE(AccessCaptionRecord(kCaptionGet, 768));
  EXPECT_EQ(LanguageNumber, 2);
  EXPECT_EQ(CaptionText, "");
  EXPECT_EQ(Bytes("c:\\kortexe\\vbpp\\adccm2.qx").size(), 98400u);
  EXPECT_EQ(Bytes(CaptionFileName(2)).substr(0, 82), Rec82(""));
  int16_t n = 0;
  AccessCaptionRecord(kCaptionCount, n, 2);
  EXPECT_EQ(n, 1200);
  EXPECT_EQ(CaptionFileName(12), "c:\\kortexe\\vbpp\\adccm12.qx");
}

TEST_F(CaptionsTest, TextIsDecodedTrimmedAndCutAt70) {
  const std::string long75 = std::string(70, 'A') + "BCDEF";
  const std::string split = std::string(69, 'x') + kCalibrateBig5;  // a character across 70/71
  WriteCaptions(2, {{100, "  " + kCalibrateBig5 + " OK  "}, {101, long75}, {102, split}});
  AccessCaptionRecord(kCaptionGet, 100);
  EXPECT_EQ(CaptionText, kCalibrateUtf8 + " OK");
  AccessCaptionRecord(kCaptionGet, 101);
  EXPECT_EQ(CaptionText, std::string(70, 'A'));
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
  EXPECT_EQ(DecodeCaptionText("a\xFF"
                              "b"),
            "a\xEF\xBF\xBD"
            "b");
  SetCaptionRecordText(std::string(39, 'y') + kCalibrateUtf8);  // 39 + 8 bytes fit
  EXPECT_EQ(CaptionRecord.Text, store::Fixed(std::string(39, 'y') + kCalibrateBig5, 80));
  SetCaptionRecordText(std::string(79, 'z') + kCalibrateUtf8);  // no half character at the end
  EXPECT_EQ(CaptionRecord.Text, std::string(79, 'z') + " ");
}

TEST_F(CaptionsTest, PutTurnsNulIntoSpacesAndRecordZeroWritesNothing) {
  WriteCaptions(3, {});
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
  for (int16_t want : {3, 1, 2}) {
    request = NextLanguageRequest(choice);
    DecideLanguage(choice, request);
    EXPECT_EQ(LanguageNumber, want);
    EXPECT_EQ(request, 0);
    EXPECT_EQ(LanguageRecordNumber(), want);
  }
  EXPECT_EQ(NextLanguageRequest(0), 1);
  EXPECT_EQ(NextLanguageRequest(7), 1);
}

TEST_F(CaptionsTest, UncheckedLanguageTakesRecord1000AsItStands) {
  WriteCaptions(1, {});
  SetLanguageRecord(40);
  EXPECT_TRUE(ReadLanguageUnchecked());
  EXPECT_EQ(LanguageNumber, 40);
}

// ---- The caption routine helper ---------------------------------------------

const ui::FormDesc& Desc() {
  static const ui::FormDesc fd = ui::ParseFormDesc(R"(
[form]
caption = "built-in"
[[control]]
kind = "label"
name = "Label7"
count = 3
caption = "label"
[[control]]
kind = "button"
name = "Command1"
count = 2
caption = "button"
)",
                                                   "captions_test.toml");
  return fd;
}

TEST_F(CaptionsTest, ApplyCaptionsPutsTextsSuffixesAndFixedTexts) {
  WriteCaptions(2, {{10, kCalibrateBig5}, {11, "Save"}, {12, "END"}, {13, "later"}});
  const CaptionEntry table[] = {
      {"", 0, 10, " <v2>"}, {"Command1", 1, 11}, {"Command1", 0, 12}, {"Label7", 0, 0, "fixed"},
      {"Label7", 1, 11},    {"Label7", 1, 13},   {"Label7", 2, 999},  {"Label9", 0, 12},
  };
  ui::Form f("CaptionForm", Desc());
  f.Load();
  EXPECT_TRUE(ApplyCaptions(f, table));
  EXPECT_EQ(f.Caption(), kCalibrateUtf8 + " <v2>");
  EXPECT_EQ(f("Command1", 1).Caption(), "Save");
  EXPECT_EQ(f("Command1", 0).Caption(), "END");
  EXPECT_EQ(f("Label7", 0).Caption(), "fixed");
  EXPECT_EQ(f("Label7", 1).Caption(), "later");  // the later text stays
  EXPECT_EQ(f("Label7", 2).Caption(), "");       // a blank record gives an empty caption
  f.Unload();
}

TEST_F(CaptionsTest, ApplyCaptionsStopsWhenTheFileCannotBeOpened) {
  std::filesystem::remove_all(root_ / "kortexe" / "vbpp");
  ui::Form f("CaptionForm", Desc());
  f.Load();
  const CaptionEntry table[] = {
      {"Label7", 0, 0, "fixed"}, {"Label7", 1, 11}, {"Label7", 2, 0, "x"}};
  EXPECT_FALSE(ApplyCaptions(f, table));
  EXPECT_EQ(f("Label7", 0).Caption(), "fixed");
  EXPECT_EQ(f("Label7", 1).Caption(), "label");
  EXPECT_EQ(f("Label7", 2).Caption(), "label");
  f.Unload();
}

}  // namespace
}  // namespace dp
