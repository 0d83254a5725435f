// Form descriptions: arrays expanded into a grid, captions, colours, and the
// faults a description can have.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ui/form_desc.h"

namespace dp::ui {
namespace {

// Feeds TOML texts to the parser and compares the resulting form and control data, or the message
// of the exception, with what each text should give. The lookup goes by name and index together,
// since the controls of an array share a name, and gives null when nothing matches, which a test
// can also expect. Its pointer leads into the description's own vector, so it holds only while
// that description lives unchanged.
const ControlDesc* FindDesc(const FormDesc& fd, const std::string& name, int index) {
  for (const auto& c : fd.controls)
    if (c.name == name && c.index == index) return &c;
  return nullptr;
}

TEST(FormDesc, ExpandsArraysAndReadsProperties) {
  const char* text = R"(
[form]
caption = "窗口"
width = 9000
height = 5000
backcolor = 8

[[control]]
kind = "label"
name = "Label4"
index = 40
count = 5
columns = 2
dx = 900
dy = 400
left = 100
top = 200
captions = ["a", "b", "c"]
caption = "x"
backcolor = "#FF8000"
forecolor = 15
align = "center"
bold = true
fontsize = 12
wordwrap = true

[[control]]
kind = "textbox"
name = "Text1"
maxlength = 6
passwordchar = "*"
tabindex = 3

[[control]]
kind = "timer"
name = "Timer1"
interval = 30
enabled = false

[[control]]
kind = "button"
name = "Command1"
count = 2
visible = false

[[control]]
kind = "picture"
name = "Picture1"
scalewidth = 975
scaleheight = 10545
)";
  FormDesc fd = ParseFormDesc(text, "test.toml");
  EXPECT_EQ(fd.caption, "窗口");
  EXPECT_EQ(fd.width, 9000);
  EXPECT_EQ(fd.height, 5000);
  EXPECT_EQ(fd.back, Color::Palette(8));
  // Five labels, one text box, one timer, two buttons and one picture: arrays count by element.
  ASSERT_EQ(fd.controls.size(), 10u);

  struct Cell {
    int index, left, top;
    const char* caption;
  };
  // Two columns 900 apart and rows 400 apart: the fourth element is in the second column and
  // second row, so 100 + 900 = 1000 and 200 + 400 = 600. Only three captions are listed, so the
  // last two elements fall back to the shared caption "x".
  for (const Cell& c : {Cell{40, 100, 200, "a"}, Cell{41, 1000, 200, "b"}, Cell{42, 100, 600, "c"},
                        Cell{43, 1000, 600, "x"}, Cell{44, 100, 1000, "x"}}) {
    const ControlDesc* d = FindDesc(fd, "Label4", c.index);
    ASSERT_TRUE(d) << c.index;
    EXPECT_TRUE(d->inArray);
    EXPECT_EQ(d->left, c.left) << c.index;
    EXPECT_EQ(d->top, c.top) << c.index;
    EXPECT_EQ(d->caption, c.caption) << c.index;
    EXPECT_EQ(d->back, Color::Rgb(255, 128, 0));
    EXPECT_EQ(d->fore, Color::Palette(15));
    EXPECT_EQ(d->align, Align::Center);
    EXPECT_TRUE(d->bold);
    EXPECT_EQ(d->fontSize, 12);
    EXPECT_TRUE(d->wordWrap);
  }
  // A control with neither index nor count is found at index 0 and is not marked as an array
  // member.
  const ControlDesc* text1 = FindDesc(fd, "Text1", 0);
  ASSERT_TRUE(text1);
  EXPECT_FALSE(text1->inArray);
  EXPECT_EQ(text1->kind, ControlKind::TextBox);
  EXPECT_EQ(text1->maxLength, 6);
  EXPECT_EQ(text1->passwordChar, '*');
  EXPECT_EQ(text1->tabIndex, 3);
  EXPECT_FALSE(text1->back.has_value());
  const ControlDesc* timer = FindDesc(fd, "Timer1", 0);
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->interval, 30);
  EXPECT_FALSE(timer->enabled);
  // A count without an index numbers from 0, so the second button is 1.
  const ControlDesc* cmd = FindDesc(fd, "Command1", 1);
  ASSERT_TRUE(cmd);
  EXPECT_TRUE(cmd->inArray);
  EXPECT_FALSE(cmd->visible);
  EXPECT_EQ(cmd->kind, ControlKind::CommandButton);
  const ControlDesc* picture = FindDesc(fd, "Picture1", 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->scaleWidth, 975);
  EXPECT_EQ(picture->scaleHeight, 10545);
  EXPECT_EQ(text1->scaleWidth, 0) << "the box's own twips";
}

TEST(FormDesc, FaultsNameTheSourceAndTheProblem) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The first case collides because index 2 with count 3 already takes 2, 3 and 4. A missing kind
  // is reported like an unknown one, with an empty name. Colour 16 is refused, though 15 passes in
  // the test above.
  const Case cases[] = {
      {"[[control]]\nkind = \"label\"\nname = \"L\"\nindex = 2\ncount = 3\n"
       "[[control]]\nkind = \"label\"\nname = \"L\"\nindex = 4\n",
       "L(4) described twice"},
      {"[[control]]\nkind = \"slider\"\nname = \"S\"\n", "unknown control kind \"slider\""},
      {"[[control]]\nname = \"S\"\n", "unknown control kind \"\""},
      {"[[control]]\nkind = \"label\"\n", "control without a name"},
      {"[[control]]\nkind = \"label\"\nname = \"L\"\nbackcolor = \"blue\"\n",
       "bad colour \"blue\""},
      {"[[control]]\nkind = \"label\"\nname = \"L\"\nforecolor = true\n", "bad colour"},
      {"[form\n", "TOML"},
      {"[[control]]\nkind = \"label\"\nname = \"L\"\nbackcolor = 16\n", "bad colour 16"},
      {"[[control]]\nkind = \"picture\"\nname = \"P\"\nscaleheight = -5\n",
       "a drawing scale must be positive"},
  };
  for (const auto& c : cases) {
    try {
      ParseFormDesc(c.text, "bad.toml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      // rfind from position 0 can match only at the start, so this demands the source name as a
      // prefix.
      EXPECT_EQ(what.rfind("bad.toml: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(FormDesc, EmptyDescriptionGivesDefaults) {
  FormDesc fd = ParseFormDesc("", "empty.toml");
  EXPECT_TRUE(fd.controls.empty());
  EXPECT_EQ(fd.width, 6000);
  EXPECT_EQ(fd.back, Color::Palette(7));
}

TEST(FormDesc, StepNumbersAColumnOfATableNumberedRowByRow) {
  const char* text = R"(
[[control]]
kind = "label"
name = "Label1"
index = 42
count = 3
step = 10
columns = 1
dy = 300
top = 1000
)";
  FormDesc fd = ParseFormDesc(text, "step.toml");
  ASSERT_EQ(fd.controls.size(), 3u);
  // The third element has index 42 + 2 * 10 = 62 and top 1000 + 2 * 300 = 1600.
  const ControlDesc* third = FindDesc(fd, "Label1", 62);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->top, 1600);
  EXPECT_EQ(FindDesc(fd, "Label1", 43), nullptr);
  // With step 0 both elements would get the same index.
  EXPECT_THROW(
      ParseFormDesc("[[control]]\nkind = \"label\"\nname = \"L\"\ncount = 2\nstep = 0\n", "s.toml"),
      std::runtime_error);
}

}  // namespace
}  // namespace dp::ui
