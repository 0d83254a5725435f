// The caption tables put on a form: texts, suffixes and fixed texts, the later
// of two texts on one control, and the built-in captions kept when the caption
// file cannot be read.
#include <filesystem>

#include "app/apply_captions.h"
#include "store/tests/captions_fixture.h"
#include "ui/form.h"
#include "ui/form_desc.h"

namespace dp {
namespace {

using testing::CaptionsTest;
using testing::kCalibrateBig5;
using testing::kCalibrateUtf8;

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
