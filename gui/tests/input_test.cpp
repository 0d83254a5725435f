// Input: keys reach the form as KeyDown then KeyPress and every edit is the
// layer's; focus changes go both ways; clicks, the close button and the
// modal rule.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QtTest/QTest>

#include "gui/keys.h"
#include "gui_fixture.h"

namespace dp::gui::test {
namespace {

constexpr const char* kEntry = R"(
[form]
caption = "Entry"
width = 6000
height = 3000

[[control]]
kind = "textbox"
name = "Text1"
index = 0
count = 2
columns = 2
dx = 2000
left = 150
top = 150
width = 1800
height = 375
maxlength = 6

[[control]]
kind = "button"
name = "Command1"
left = 150
top = 900
width = 1500
height = 450
caption = "OK"
tabindex = 5

[[control]]
kind = "label"
name = "Label1"
left = 150
top = 1500
width = 1500
height = 300
caption = "+"
)";

class GuiInput : public GuiTest {
 protected:
  LogForm& Entry() {
    LogForm& f = MakeForm("Entry", kEntry);
    f.Show();
    f.log.clear();
    return f;
  }
  std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& s : log)
      if (s.rfind(prefix, 0) != 0) out.push_back(s);
    return out;
  }
};

TEST_F(GuiInput, KeyDownThenKeyPressThenTheLayersEdit) {
  LogForm& f = Entry();
  auto* box = View<QLineEdit>(f, "Text1", 0);
  QTest::keyClick(box, Qt::Key_7);
  RunInput();
  EXPECT_EQ(Without(f.log, "GotFocus"),
            (std::vector<std::string>{"KeyDown Text1(0) 55", "KeyPress Text1(0) 55",
                                      "Change Text1(0) 7"}));
  EXPECT_TRUE(f("Text1", 0).Focused()) << "typing into a box gives it the focus";
}

TEST_F(GuiInput, TheFormsKeyHandlerDecidesWhatIsTyped) {
  LogForm& f = Entry();
  // A handler that refuses letters and turns ',' into '.'.
  f.keyPress = [](ui::Control&, int& k) {
    if (k == ',')
      k = '.';
    else if (k >= 'a' && k <= 'z')
      k = 0;
  };
  auto* box = View<QLineEdit>(f, "Text1", 0);
  QTest::keyClicks(box, "1x2,5");
  RunInput();
  EXPECT_EQ(f("Text1", 0).Text(), "12.5");
  EXPECT_EQ(box->text(), "12.5");
}

TEST_F(GuiInput, EditingKeysAreTheLayers) {
  LogForm& f = Entry();
  auto* box = View<QLineEdit>(f, "Text1", 0);
  ui::Control& t = f("Text1", 0);
  QTest::keyClicks(box, "12345");
  RunInput();
  QTest::keyClick(box, Qt::Key_Backspace);
  RunInput();
  EXPECT_EQ(t.Text(), "1234");
  // The caret moves in the box and the layer follows it.
  QTest::keyClick(box, Qt::Key_Home);
  QTest::keyClick(box, Qt::Key_Right);
  RunInput();
  EXPECT_EQ(t.SelStart(), 1);
  QTest::keyClick(box, Qt::Key_Delete);
  RunInput();
  EXPECT_EQ(t.Text(), "134");
  EXPECT_EQ(box->text(), "134");
  QTest::keyClick(box, Qt::Key_9);
  RunInput();
  EXPECT_EQ(t.Text(), "1934");
  // Enter and Escape are keys for the form, they edit nothing.
  f.log.clear();
  QTest::keyClick(box, Qt::Key_Return);
  RunInput();
  EXPECT_EQ(f.log, (std::vector<std::string>{"KeyDown Text1(0) 13", "KeyPress Text1(0) 13"}));
  EXPECT_EQ(t.Text(), "1934");
  // Up is a KeyDown only.
  f.log.clear();
  QTest::keyClick(box, Qt::Key_Up);
  RunInput();
  EXPECT_EQ(f.log, (std::vector<std::string>{"KeyDown Text1(0) 38"}));
}

TEST_F(GuiInput, NothingEditsTheBoxBehindTheLayersBack) {
  LogForm& f = Entry();
  auto* box = View<QLineEdit>(f, "Text1", 0);
  f("Text1", 0).SetText("42");
  f("Text1", 0).SetLocked(true);
  QApplication::clipboard()->setText("99");
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClicks(box, "7");
  RunInput();
  EXPECT_EQ(f("Text1", 0).Text(), "42") << "a locked box takes nothing";
  EXPECT_EQ(box->text(), "42");
  f("Text1", 0).SetLocked(false);
  f("Text1", 0).SetSelStart(0);
  f("Text1", 0).SetSelLength(2);
  QApplication::clipboard()->setText("1234567\nsecond line");
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  RunInput();
  EXPECT_EQ(f("Text1", 0).Text(), "123456") << "paste replaces the selection, one line, MaxLength";
}

TEST_F(GuiInput, FocusGoesBothWays) {
  LogForm& f = Entry();
  FormWindow& w = WindowOf(f);
  QApplication::setActiveWindow(&w);  // keyboard focus lives in the active window
  // The form moves the focus: the window follows, and reports nothing.
  f("Text1", 1).SetFocus();
  EXPECT_EQ(w.focusWidget(), View<QLineEdit>(f, "Text1", 1));
  f.log.clear();
  RunInput();
  EXPECT_TRUE(f.log.empty());
  // The user moves it (Tab, in TabIndex order): the form follows.
  QTest::keyClick(View<QLineEdit>(f, "Text1", 1), Qt::Key_Tab);
  RunInput();
  EXPECT_EQ(f.log, (std::vector<std::string>{"LostFocus Text1(1)", "GotFocus Command1"}));
  EXPECT_TRUE(f("Command1").Focused());
  // The box does not select all on Tab: the layer places the caret.
  f("Text1", 0).SetText("123");
  QTest::keyClick(View<QPushButton>(f, "Command1"), Qt::Key_Tab);
  RunInput();
  EXPECT_TRUE(f("Text1", 0).Focused());
  EXPECT_EQ(f("Text1", 0).SelLength(), 0);
  EXPECT_FALSE(View<QLineEdit>(f, "Text1", 0)->hasSelectedText());
}

TEST_F(GuiInput, ClicksOnButtonsAndLabels) {
  LogForm& f = Entry();
  QTest::mouseClick(View<QPushButton>(f, "Command1"), Qt::LeftButton);
  QTest::mouseClick(View<QLabel>(f, "Label1"), Qt::LeftButton);
  RunInput();
  EXPECT_EQ(Without(f.log, "GotFocus"),
            (std::vector<std::string>{"Click Command1", "Click Label1"}));
  // Enter on the focused button presses it.
  f.log.clear();
  QTest::keyClick(View<QPushButton>(f, "Command1"), Qt::Key_Return);
  RunInput();
  EXPECT_EQ(f.log, (std::vector<std::string>{"Click Command1"}));
  // A double click on a label is one click, as on the platform.
  f.log.clear();
  QTest::mouseClick(View<QLabel>(f, "Label1"), Qt::LeftButton);
  QTest::mouseDClick(View<QLabel>(f, "Label1"), Qt::LeftButton);
  QTest::mouseRelease(View<QLabel>(f, "Label1"), Qt::LeftButton);
  RunInput();
  EXPECT_EQ(f.log, (std::vector<std::string>{"Click Label1"}));
  // A disabled label takes no clicks.
  f.log.clear();
  f("Label1").SetEnabled(false);
  QTest::mouseClick(View<QLabel>(f, "Label1"), Qt::LeftButton);
  RunInput();
  EXPECT_TRUE(f.log.empty());
}

TEST_F(GuiInput, InputForAFormThatWentAwayIsDropped) {
  LogForm& f = Entry();
  QTest::mouseClick(View<QLabel>(f, "Label1"), Qt::LeftButton);
  QTest::keyClicks(View<QLineEdit>(f, "Text1", 0), "12");
  f.Unload();
  f.log.clear();
  RunInput();
  EXPECT_TRUE(f.log.empty());
}

TEST_F(GuiInput, CloseButtonAsksTheForm) {
  LogForm& f = Entry();
  FormWindow& w = WindowOf(f);
  f.refuseClose = true;
  w.close();
  RunInput();
  EXPECT_EQ(f.log, (std::vector<std::string>{"QueryUnload(user)"}));
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_TRUE(w.isVisible());
  f.refuseClose = false;
  w.close();
  RunInput();
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(Render().WindowOf(f), nullptr);
}

TEST_F(GuiInput, OnlyTheModalFormTakesInput) {
  LogForm& main = Entry();
  LogForm& dialog = MakeForm("Dialog", kEntry);
  Render();
  dialog.Show(/*modal=*/true);
  EXPECT_EQ(WindowOf(dialog).windowModality(), Qt::ApplicationModal);
  main.log.clear();
  // Sent straight to the widgets (Qt would block them too).
  QTest::mouseClick(View<QLabel>(main, "Label1"), Qt::LeftButton);
  QTest::keyClicks(View<QLineEdit>(main, "Text1", 0), "5");
  WindowOf(main).close();
  QTest::mouseClick(View<QLabel>(dialog, "Label1"), Qt::LeftButton);
  RunInput();
  EXPECT_TRUE(main.log.empty());
  EXPECT_TRUE(main.IsLoaded());
  EXPECT_EQ(dialog.log.back(), "Click Label1");
  dialog.Hide();
  QTest::mouseClick(View<QLabel>(main, "Label1"), Qt::LeftButton);
  RunInput();
  EXPECT_EQ(main.log.back(), "Click Label1");
}

TEST(GuiKeys, CodesAndCharacters) {
  auto code = [](int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m);
    return KeyDownCode(e);
  };
  EXPECT_EQ(code(Qt::Key_A), 65);
  EXPECT_EQ(code(Qt::Key_5), 53);
  EXPECT_EQ(code(Qt::Key_5, Qt::KeypadModifier), 101);
  EXPECT_EQ(code(Qt::Key_Up), ui::kKeyUp);
  EXPECT_EQ(code(Qt::Key_Enter, Qt::KeypadModifier), ui::kKeyReturn);
  EXPECT_EQ(code(Qt::Key_Period, Qt::KeypadModifier), 110);
  EXPECT_EQ(code(Qt::Key_F1), 112);
  EXPECT_EQ(code(Qt::Key_Delete), ui::kKeyDelete);

  auto chars = [](int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    return KeyPressBytes(e);
  };
  EXPECT_EQ(chars(Qt::Key_A, "a"), "a");
  EXPECT_EQ(chars(Qt::Key_Return, "\r"), "\r");
  EXPECT_EQ(chars(Qt::Key_Backspace, "\b"), "\b");
  EXPECT_EQ(chars(Qt::Key_C, "\x03", Qt::ControlModifier), "");
  EXPECT_EQ(chars(Qt::Key_Left, ""), "");
  EXPECT_EQ(chars(Qt::Key_unknown, QString::fromUtf8("重")), "重");
}

}  // namespace
}  // namespace dp::gui::test

namespace dp::gui::test {
namespace {

// The user drags a window: the form learns its new place (in twips); moving
// the form moves the window without a report back.
}  // namespace
}  // namespace dp::gui::test
