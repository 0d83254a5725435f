// Every window that saves a text box into a parameter record, with the same
// texts: Traditional Chinese that fills the record exactly, one character
// more (cut after the last whole character, and said so), a character the
// code page has no code for (not stored, and said so), and what the window
// shows of the record when it is opened again.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/app_fixture.h"
#include "core/text.h"
#include "store/app_settings.h"
#include "store/binary_fields.h"
#include "store/param_record.h"
#include "ui/form.h"

namespace dp::windows {
namespace {

using app::test::MainWindowTest;

constexpr const char* kCode = "5820396147*";

// One window: how it opens (unlocked), where its box's text is stored, and
// how it saves.
struct TextWindow {
  const char* name;
  std::function<void(app::QXADWb&)> open;
  int box;
  int16_t file, record;
  std::function<void(ui::Form&)> save;
  bool showsText;  // opened again, the box shows the record's text
  bool longTexts;  // the window keeps texts longer than four characters
  bool wholeKept;  // the whole text is kept beside the record (the copy
                   // window's paths in the settings file): nothing to note
};

ui::Form& Shown(const char* name) {
  ui::Form* f = ui::Desktop::Get().FindForm(name);
  EXPECT_TRUE(f && f->IsLoaded()) << name;
  return *f;
}

void Unlock(ui::Form& f, int codeBox) {
  f.PasteText(f("Text1", codeBox), kCode);
  f.Focus(f("Text1", codeBox));
  f.Focus(f("Text1", 0));
}

const std::vector<TextWindow>& Windows() {
  static const std::vector<TextWindow> w = {
      {"QX09C",
       [](app::QXADWb& m) {
         m.Command1_Click(8);
         Unlock(Shown("QX09C"), 48);
       },
       4, 44, 5, [](ui::Form& f) { f.Click(f("Command1", 1)); }, true, true, false},
      {"QX09A2",
       [](app::QXADWb& m) {
         m.Command1_Click(6);
         Unlock(Shown("QX09A2"), 10);
       },
       6, 22, 7, [](ui::Form& f) { f.Click(f("Command1", 1)); }, true, true, false},
      {"QX09A3",
       [](app::QXADWb& m) {
         m.Command1_Click(2);
         Unlock(Shown("QX09A3"), 10);
       },
       7, 33, 8, [](ui::Form& f) { f.Click(f("Command1", 1)); }, true, true, false},
      {"copyz", [](app::QXADWb&) { ui::Desktop::Get().Show("copyz"); }, 2, 13, 3,
       [](ui::Form& f) { f.Click(f("Command1", 2)); }, true, true, true},
      // The auto-water limit of the main window, stored when its box is left
      // with the access code in the code box.
      {"QXADWb", [](app::QXADWb& m) { m.Text1(5).SetText(kCode); }, 8, 44, 51,
       [](ui::Form& f) { f.Events().Dispatch(f, f("Text1", 8), ui::Event::LostFocus, nullptr); },
       false, true, false},
      {"QXADX", [](app::QXADWb& m) { m.Command1_Click(5); }, 0, 99, 1,
       [](ui::Form& f) { f.Click(f("Command1", 1)); }, false, false, false},
  };
  return w;
}

class WindowText : public MainWindowTest {
 protected:
  void TearDown() override {
    ui::Desktop::Get().DestroyInstalled();
    MainWindowTest::TearDown();
  }
};

TEST_F(WindowText, EveryWindowStoresItsTextInTheCodePageWithoutHalfACharacter) {
  struct Case {
    const char* what;
    std::string typed;
    bool stored;        // false: the record keeps what it held
    std::string bytes;  // the record's text in the code page
    std::string shown;  // in the box after the save and when opened again
    bool note;
    bool isLong;  // more than four characters
  };
  const std::string ten = "一二三四五六七八九十";
  const std::string tenBig5 =
      "\xA4\x40\xA4\x47\xA4\x54\xA5\x7C\xA4\xAD\xA4\xBB\xA4\x43\xA4\x4B\xA4\x45\xA4\x51";
  const Case cases[] = {
      {"ten characters fill the record", ten, true, tenBig5, ten, false, true},
      {"one more is cut after the tenth", ten + "一", true, tenBig5, ten, true, true},
      {"an odd byte left over is not half a character", "a" + ten, true,
       "a" + tenBig5.substr(0, 18), "a一二三四五六七八九", true, true},
      {"a character the code page has none for", "简体", false, "", "简体", true, false},
      {"four characters", "一二三四", true, tenBig5.substr(0, 8), "一二三四", false, false},
  };
  for (const TextWindow& win : Windows()) {
    for (const Case& c : cases) {
      if (c.isLong && !win.longTexts) continue;
      SCOPED_TRACE(std::string(win.name) + ": " + c.what);
      app::QXADWb& main = Start();
      Run(0.5);
      WriteParamText(win.file, win.record, "old");
      win.open(main);
      ui::Form& f = Shown(win.name);
      const size_t boxes = boxes_.shown.size();
      f.PasteText(f("Text1", win.box), c.typed);
      win.save(f);
      const std::string record = GetParamRecord(win.file, win.record);
      if (c.stored) {
        EXPECT_EQ(record, store::Fixed(c.bytes, kParamRecordLength));
      } else if (win.wholeKept) {
        EXPECT_EQ(record, store::Fixed("?\xCA\x5E", kParamRecordLength))
            << "what the code page can show of it";
      } else {
        EXPECT_EQ(record, store::Fixed("old", kParamRecordLength)) << "not stored";
      }
      const bool note = c.note && !win.wholeKept;
      const std::string shown = win.wholeKept ? c.typed : c.shown;
      EXPECT_EQ(boxes_.shown.size(), boxes + (note ? 1 : 0)) << "a note on a text not kept whole";
      if (note && boxes_.shown.size() > boxes) {
        EXPECT_NE(boxes_.shown.back().text.find(c.typed), std::string::npos)
            << boxes_.shown.back().text;
      }
      if (win.showsText) {
        EXPECT_EQ(Trimmed(f("Text1", win.box).Text()), shown) << "the box after the save";
        if (c.stored || win.wholeKept) {
          f.Unload();
          win.open(main);
          EXPECT_EQ(Trimmed(Shown(win.name)("Text1", win.box).Text()), shown) << "opened again";
        }
      }
      ui::Desktop::Get().EndProgram();
    }
  }
}

// A copy path saved by an earlier version: file 13 holds its first 20 bytes
// as typed, UTF-8 that ends inside a character; the whole path kept in the
// settings file still comes back with it.
TEST_F(WindowText, ACopyPathRecordOfAnEarlierVersionStillFindsItsWholePath) {
  Start();
  const std::string path = "C:\\資料A\\染料\\備份資料\\ADD20CC.DAT";
  std::array<std::string, 8> paths;
  for (int k = 0; k < 8; ++k) paths[static_cast<size_t>(k)] = "C:\\P" + std::to_string(k);
  paths[2] = path;
  std::string error;
  ASSERT_TRUE(store::StoreCopyPaths(paths, error)) << error;
  for (int k = 0; k < 8; ++k)
    WriteParamText(13, static_cast<int16_t>(k + 1), paths[static_cast<size_t>(k)]);
  WriteParamText(13, 3, path.substr(0, 20));  // ends with two bytes of a three-byte character
  ui::Desktop::Get().Show("copyz");
  EXPECT_EQ(Shown("copyz")("Text1", 2).Text(), path);
  EXPECT_EQ(Shown("copyz")("Text1", 0).Text(), "C:\\P0");
}

}  // namespace
}  // namespace dp::windows
