// The main window's captions: the language decision, the caption files a
// fresh installation and the demonstration installation get, and the
// language cycle of the Language label.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "app/tests/app_fixture.h"
#include "core/log.h"
#include "store/captions.h"
#include "store/demo_captions.h"

namespace dp::app::test {
namespace {

using Captions = MainWindowTest;

// Bytes [from, from + n) of a file below the root.
std::string Bytes(const char* windowsPath, size_t from, size_t n) {
  std::ifstream in(*MapPath(windowsPath), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return from < all.size() ? all.substr(from, n) : std::string();
}

// Whether a line of the log holds the text and, when given, also `and_`
// (the tests' roots are their own folders: a line naming it is this test's).
bool Logged(const std::string& text, const std::string& and_ = {}) {
  for (const std::string& line : RecentLogLines())
    if (line.find(text) != std::string::npos && line.find(and_) != std::string::npos) return true;
  return false;
}

// A fresh installation opens with captions: the first start writes the
// built-in ones as the caption files, in the caption code page, and logs it.
TEST_F(Captions, AFreshInstallationGetsTheBuiltInCaptions) {
  SetCaptionCodePage("CP950");
  QXADWb& w = Start();
  EXPECT_EQ(LanguageNumber, 2);
  EXPECT_EQ(w.Command1(1).Caption(), "確認");
  EXPECT_EQ(w.Label4(0).Caption(), "杯容量");
  EXPECT_EQ(w.Command1(0).Caption(), "END");
  // Whole records, at least the 1200 every caption file has.
  for (const char* f : {"c:\\kortexe\\vbpp\\adccm1.qx", "c:\\kortexe\\vbpp\\adccm2.qx"}) {
    const auto size = std::filesystem::file_size(*MapPath(f));
    EXPECT_GE(size, 98400u) << f;
    EXPECT_EQ(size % 82, 0u) << f;
  }
  // Record 1294 of language 2: 確認 as the four bytes of CP950, blanks to 80
  // and a number field of 0; record 1000 of language 1 holds language 2.
  const std::string record = Bytes("c:\\kortexe\\vbpp\\adccm2.qx", 1293 * 82, 82);
  EXPECT_EQ(record.substr(0, 4), "\xBD\x54\xBB\x7B");
  EXPECT_EQ(record.substr(4, 76), std::string(76, ' '));
  EXPECT_EQ(record.substr(80), std::string(2, '\0'));
  EXPECT_EQ(Bytes("c:\\kortexe\\vbpp\\adccm1.qx", 999 * 82 + 80, 2), std::string("\x02\x00", 2));
  EXPECT_TRUE(Logged("wrote the built-in captions", root_.string()));
  EXPECT_TRUE(Logged("c:\\kortexe\\vbpp\\adccm2.qx", root_.string()));
  // The Language label goes to the English file.
  w.Click(w.Label4(69));
  EXPECT_EQ(LanguageNumber, 1);
  EXPECT_EQ(w.Command1(1).Caption(), "Confirm");
}

// A code page without Chinese would store "?" for every Chinese caption:
// language 2 gets the English texts, and the log says why.
TEST_F(Captions, ACodePageWithoutChineseGetsTheEnglishCaptionsTwice) {
  SetCaptionCodePage("CP1252");
  QXADWb& w = Start();
  SetCaptionCodePage("CP950");
  EXPECT_EQ(LanguageNumber, 2);
  EXPECT_EQ(w.Command1(1).Caption(), "Confirm");
  EXPECT_EQ(Bytes("c:\\kortexe\\vbpp\\adccm2.qx", 1293 * 82, 7), "Confirm");
  EXPECT_TRUE(Logged("code page CP1252 cannot hold the Chinese captions"));
}

// An installation with caption files of its own keeps them, and one that
// lacks the current language's file gets it blank, as the station makes it.
TEST_F(Captions, WithoutTheLanguageFileTheListedCaptionsAreBlank) {
  MakeDir("c:\\kortexe");
  MakeDir("c:\\kortexe\\vbpp");
  SetCaptionRecordText("Stop");
  CaptionRecord.Number = 0;
  AccessCaptionRecord(kCaptionPut, 80, 1);
  QXADWb& w = Start();
  EXPECT_FALSE(Logged("wrote the built-in captions", root_.string()));
  AccessCaptionRecord(kCaptionGet, 80, 1);
  EXPECT_EQ(CaptionText, "Stop");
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
  for (int16_t language : std::initializer_list<int16_t>{1, 2, 3}) {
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
