// The line edit of the settings file: which line a key's new line replaces,
// where it goes when the key or its table is missing, and files whose long
// lines the edit must take in its stride (a window place or an access code
// saved over a file with a line of many thousand blanks).
#include <string>

#include "store/app_settings.h"
#include "store/settings_text.h"
#include "store/window_places.h"
#include "store_fixture.h"

namespace dp::testing {
namespace {

TEST(SettingsTextTest, TheKeysLineInItsTableIsReplacedOrAdded) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty file: the table is appended", "", "[windows]\nw300 = 1\n"},
      {"other tables only: appended after a blank line", "[access]\nshortcuts = true\n",
       "[access]\nshortcuts = true\n\n[windows]\nw300 = 1\n"},
      {"the key's line replaced", "[windows]\nQXADWb = 5\nw300 = 0\n[access]\n",
       "[windows]\nQXADWb = 5\nw300 = 1\n[access]\n"},
      {"blanks around the key and a comment header",
       "  [ windows ]  # places\n\t w300\t= 0  # old\n", "  [ windows ]  # places\nw300 = 1\n"},
      {"a Windows line end on the header", "[windows]\r\nw300 = 0\r\n", "[windows]\r\nw300 = 1\n"},
      {"a longer key of the same start is not the key", "[windows]\nw3000 = 0\n",
       "[windows]\nw300 = 1\nw3000 = 0\n"},
      {"the key in another table is not touched", "[access]\nw300 = 0\n[windows]\n",
       "[access]\nw300 = 0\n[windows]\nw300 = 1\n"},
      {"a table of a longer name is not the table", "[windowsx]\nw300 = 0\n",
       "[windowsx]\nw300 = 0\n\n[windows]\nw300 = 1\n"},
      {"text after the header is no header", "[windows] x = 1\n",
       "[windows] x = 1\n\n[windows]\nw300 = 1\n"},
      {"the key below the next table is not in the table", "[windows]\n[[list]]\nw300 = 0\n",
       "[windows]\nw300 = 1\n[[list]]\nw300 = 0\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(store::WithLineInTable(c.before, "windows", "w300", "w300 = 1"), c.after) << c.what;
}

// One line of 50,000 blanks before a comment: valid TOML.
std::string FileWithALongBlankLine() {
  return "[programs]\n" + std::string(50000, ' ') + "# comment\n";
}

TEST(SettingsTextTest, ALineOfManyBlanksIsScannedLikeAnyOther) {
  const std::string text = FileWithALongBlankLine();
  const std::string out =
      store::WithLineInTable(text, "programs", "recipe_entry", "recipe_entry = 'x'");
  EXPECT_EQ(out, "[programs]\nrecipe_entry = 'x'\n" + std::string(50000, ' ') + "# comment\n");
  const std::string blanksKey = "[access]\n" + std::string(50000, '\t') + "settings = 1\n";
  EXPECT_EQ(store::WithLineInTable(blanksKey, "access", "settings", "settings = 2"),
            "[access]\nsettings = 2\n");
}

class SettingsTextFileTest : public StoreTest {};

TEST_F(SettingsTextFileTest, AWindowPlaceIsSavedOverALineOfManyBlanks) {
  const std::string text = FileWithALongBlankLine();
  SetBytes(store::kAppSettingsPath, text);
  std::string error;
  ASSERT_TRUE(store::SaveWindowPlace("QX09C", {"1920x1080", 10, 20, 300, 400, false}, error))
      << error;
  const std::string saved = Bytes(store::kAppSettingsPath);
  EXPECT_EQ(saved.rfind(text, 0), 0u) << "the file's own lines stay first, as they were";
  auto place = store::ReadWindowPlace("QX09C");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->top, 20);
}

}  // namespace
}  // namespace dp::testing
