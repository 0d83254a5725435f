// The main window's captions: the language decision, the caption files of
// the demonstration installation, and the language cycle of the Language
// label.
#include <filesystem>

#include "store/demo_captions.h"
#include "app/tests/app_fixture.h"
#include "store/captions.h"

namespace dp::app::test {
namespace {

using Captions = MainWindowTest;

TEST_F(Captions, WithoutCaptionFilesTheListedCaptionsAreBlank) {
  QXADWb& w = Start();
  auto file = MapPath("c:\\kortexe\\vbpp\\adccm2.qx");
  ASSERT_TRUE(file);
  EXPECT_EQ(std::filesystem::file_size(*file), 98400u);
  EXPECT_EQ(w.Command1(0).Caption(), "");
  EXPECT_EQ(w.Label4(5).Caption(), "");
  // Controls the caption table does not list keep their built-in captions.
  EXPECT_EQ(w.Command1(9).Caption(), "COPY");
  EXPECT_EQ(w.Label4(69).Caption(), "Language");
}

TEST_F(Captions, DemoFilesCarryTheBuiltInAndTheEnglishCaptions) {
  store::WriteDemoCaptionFiles();
  QXADWb& w = Start();
  EXPECT_EQ(LanguageNumber, 2);
  EXPECT_EQ(w.Command1(0).Caption(), "END");
  EXPECT_EQ(w.Command1(1).Caption(), "確認");
  EXPECT_EQ(w.Command1(11).Caption(), "確認");
  EXPECT_EQ(w.Label4(0).Caption(), "杯容量");  // trimmed, as every caption read
  EXPECT_EQ(w.Label4(66).Caption(), "底水重量");
  EXPECT_EQ(w.Command1(10).Caption(), "配方輸入");

  // The Language label steps through 1, 2, 3 and remembers the choice.
  const char* expected[] = {"Confirm", "確認", ""};
  for (int16_t language : {1, 2, 3}) {
    w.Click(w.Label4(69));
    EXPECT_EQ(LanguageNumber, language);
    EXPECT_EQ(w.LanguageChoice, language);
    EXPECT_EQ(w.LanguageRequest, 0);
    EXPECT_EQ(w.Command1(1).Caption(), expected[language - 1]) << language;
    AccessCaptionRecord(kCaptionGet, kLanguageRecord, 1);
    EXPECT_EQ(CaptionRecord.Number, language);
  }
  // The message of the entry check comes from the caption file.
  w.Click(w.Label4(69));
  EXPECT_EQ(Caption(1401), "Enter the access code first");
}

TEST_F(Captions, DemoFilesKeepWhatIsThere) {
  store::WriteDemoCaptionFiles();
  SetCaptionRecordText("Stop");
  CaptionRecord.Number = 0;
  AccessCaptionRecord(kCaptionPut, 80, 1);
  store::WriteDemoCaptionFiles();
  AccessCaptionRecord(kCaptionGet, 80, 1);
  EXPECT_EQ(CaptionText, "Stop");
  auto blank = MapPath("c:\\kortexe\\vbpp\\adccm3.qx");
  ASSERT_TRUE(blank);
  EXPECT_EQ(std::filesystem::file_size(*blank), 98400u);
}

}  // namespace
}  // namespace dp::app::test
