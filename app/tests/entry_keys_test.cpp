// The entry boxes' keyboard: overwrite mode, Enter to the next box and from
// the last to the start button, Up to the box before. Leaving a box runs the
// entry check of the recipe entry, which usually hands the focus to the start
// button; a value the check empties leaves the focus where the key sent it.
#include "app/tests/app_fixture.h"

namespace dp::app::test {
namespace {

using EntryKeys = MainWindowTest;

TEST_F(EntryKeys, FocusRemembersTheTextAndTypingOverwrites) {
  QXADWb& w = Start();
  w.Focus(w.Command1(3));
  ui::Control& box = w.Text1(6);
  box.SetText("1234");
  box.SetMaxLength(3);
  w.Focus(box);
  EXPECT_EQ(w.FocusText, "1234");
  EXPECT_EQ(box.MaxLength(), 0);
  EXPECT_EQ(box.SelStart(), 0);
  w.TypeText(box, "98");
  EXPECT_EQ(box.Text(), "9834");
  w.TypeText(box, "765");
  EXPECT_EQ(box.Text(), "98765");  // past the end it appends
}

TEST_F(EntryKeys, EnterMovesOnAndUpMovesBack) {
  QXADWb& w = Start();
  // Values the check empties: the focus stays where the key sent it.
  w.Focus(w.Command1(3));
  w.Text1(0).SetText("12345");
  w.Focus(w.Text1(0));
  w.KeyPress(w.Text1(0), ui::kKeyReturn);
  EXPECT_EQ(w.Text1(0).Text(), "");
  EXPECT_TRUE(w.Text1(1).Focused());
  w.Text1(2).SetText("100.001");
  w.Focus(w.Command1(3));
  w.Focus(w.Text1(2));
  w.KeyDown(w.Text1(2), ui::kKeyUp);
  EXPECT_EQ(w.Text1(2).Text(), "");
  EXPECT_TRUE(w.Text1(1).Focused());
  // Up in the first box does nothing; Enter is not typed into the box.
  w.Focus(w.Command1(3));
  w.Text1(0).SetText("500");
  w.Focus(w.Text1(0));
  w.KeyDown(w.Text1(0), ui::kKeyUp);
  EXPECT_TRUE(w.Text1(0).Focused());
  // An accepted value: the check hands the focus to the start button.
  w.KeyPress(w.Text1(0), ui::kKeyReturn);
  EXPECT_EQ(w.Text1(0).Text(), "500");
  EXPECT_TRUE(w.Command1(1).Focused());
}

TEST_F(EntryKeys, EnterInTheLastBoxGoesToTheStartButtonOnlyWhenEnabled) {
  QXADWb& w = Start();
  w.Focus(w.Command1(3));
  w.Focus(w.Text1(9));
  w.Command1(1).SetEnabled(false);
  w.KeyPress(w.Text1(9), ui::kKeyReturn);
  EXPECT_TRUE(w.Text1(9).Focused());
  w.Command1(1).SetEnabled(true);
  w.KeyPress(w.Text1(9), ui::kKeyReturn);
  EXPECT_TRUE(w.Command1(1).Focused());
}

}  // namespace
}  // namespace dp::app::test
