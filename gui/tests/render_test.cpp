// Mirroring: every property of the form and its controls reaches the
// widgets, windows come and go with the forms, and nothing the window does
// while mirroring is taken for input.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "gui_fixture.h"

namespace dp::gui::test {
namespace {

// One control of each kind the tests need. Measures are in twips, 15 to the pixel, and nearly all
// divide evenly: 1500 is 100 pixels, 300 is 20. The expected pixel numbers below follow from these
// values, so changing one here means reworking them.
constexpr const char* kPanel = R"(
[form]
caption = "Panel"
width = 7500
height = 6000

[[control]]
kind = "frame"
name = "Frame1"
left = 0
top = 0
width = 7500
height = 4500
caption = "區域"

[[control]]
kind = "label"
name = "Label1"
index = 0
count = 3
columns = 3
dx = 1500
left = 150
top = 300
width = 1500
height = 300
caption = "a"

[[control]]
kind = "textbox"
name = "Text1"
left = 150
top = 900
width = 1500
height = 375
passwordchar = "*"

[[control]]
kind = "button"
name = "Command1"
left = 1800
top = 900
width = 1500
height = 450
caption = "確認"

[[control]]
kind = "picture"
name = "Picture1"
left = 150
top = 1500
width = 1500
height = 1500
backcolor = 15

[[control]]
kind = "timer"
name = "Timer1"
interval = 30
)";

class GuiRender : public GuiTest {};

TEST_F(GuiRender, ControlsGetTheirWidgetsAndTimersNone) {
  LogForm& f = MakeForm("Panel", kPanel);
  f.Load();
  FormWindow& w = WindowOf(f);
  EXPECT_FALSE(w.isVisible()) << "loaded, not shown";
  EXPECT_NE(View<QLabel>(f, "Label1", 2), nullptr);
  // Index 2 is the third column: 150 + 2 * 1500 = 3150 twips, which is 210 pixels; the top of 300
  // twips is 20.
  EXPECT_EQ(View<QLabel>(f, "Label1", 2)->geometry(), QRect(210, 20, 100, 20));  // grid of three
  EXPECT_NE(View<QLineEdit>(f, "Text1"), nullptr);
  EXPECT_NE(View<QPushButton>(f, "Command1"), nullptr);
  EXPECT_NE(View<QFrame>(f, "Frame1"), nullptr);
  // A timer has nothing to show, so asking for its view gives null and callers must expect that.
  EXPECT_EQ(w.ViewOf(f("Timer1")), nullptr);
  // Masked input with the box's own character.
  EXPECT_EQ(View<QLineEdit>(f, "Text1")->echoMode(), QLineEdit::Password);
  // QLineEdit takes its masking character from the style, so the box's own character can only be
  // checked there.
  EXPECT_EQ(View<QLineEdit>(f, "Text1")->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter),
            '*');
  // The frame lies under the controls drawn on it.
  EXPECT_EQ(w.children().indexOf(View<QFrame>(f, "Frame1")), 0);
}

TEST_F(GuiRender, EveryControlPropertyIsMirrored) {
  LogForm& f = MakeForm("Panel", kPanel);
  f.Show();
  Render();
  ui::Control& l = f("Label1", 1);
  // Fetched once, before the changes. The checks below read this same widget, so a change has to
  // update it in place and not replace it.
  auto* label = View<QLabel>(f, "Label1", 1);
  l.SetCaption("天平");
  l.SetForeColor(Color::Rgb(50, 60, 70));
  l.SetFont(16, true);
  l.SetAlignment(ui::Align::Center);
  // Divided by 15: 300, 450, 3000 and 600 twips become 20, 30, 200 and 40 pixels.
  l.Move(300, 450, 3000, 600);
  EXPECT_EQ(label->text(), QString::fromUtf8("天平"));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(50, 60, 70));
  EXPECT_EQ(label->font().pointSize(), 16);
  EXPECT_TRUE(label->font().bold());
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(label->geometry(), QRect(20, 30, 200, 40));
  l.SetEnabled(false);
  EXPECT_FALSE(label->isEnabled());
  l.SetVisible(false);
  EXPECT_FALSE(label->isVisible());
  // isVisible is true only if the window is shown too, which is why the form was shown first.
  l.SetVisible(true);
  EXPECT_TRUE(label->isVisible());

  f("Command1").SetEnabled(false);
  EXPECT_FALSE(View<QPushButton>(f, "Command1")->isEnabled());
  f("Command1").SetCaption("取消");
  EXPECT_EQ(View<QPushButton>(f, "Command1")->text(), QString::fromUtf8("取消"));

  ui::Control& t = f("Text1");
  auto* box = View<QLineEdit>(f, "Text1");
  // Zero means no masking, so the echo mode has to go back to normal.
  t.SetPasswordChar(0);
  EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
  t.SetText("重量 12.5");
  EXPECT_EQ(box->text(), QString::fromUtf8("重量 12.5"));
  // Selection in the layer's UTF-8 bytes, in the box's characters.
  t.SetSelStart(7);  // after "重量 " (3 + 3 + 1 bytes)
  // Digits take one byte each, so the length is 2 in both counts; only the start differs, byte 7
  // being character 3.
  t.SetSelLength(2);
  EXPECT_EQ(box->selectionStart(), 3);
  EXPECT_EQ(box->selectedText(), "12");
  t.SetBackColor(14);
  // A line edit fills its background from the Base role, whereas the form's colour goes to Window.
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xff, 0xff, 0x00));
}

TEST_F(GuiRender, FormPropertiesReachTheWindow) {
  LogForm& f = MakeForm("Panel", kPanel);
  f.Show();
  FormWindow& w = WindowOf(f);
  f.SetCaption("設定");
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("設定"));
  f.SetBackColor(Color::Palette(3));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));
  f.Resize(9000, 7500);
  // 9000 x 7500 twips over 15 is 600 x 500 pixels; likewise the move to 1500, 3000 lands at 100,
  // 200.
  EXPECT_EQ(w.size(), QSize(600, 500));
  f.Move(1500, 3000);
  EXPECT_EQ(w.pos(), QPoint(100, 200));
  // Qt hides a window when its flags change, so it has to be shown again afterwards, at the same
  // place.
  f.SetTopMost(true);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w.isVisible()) << "made topmost, still shown";
  EXPECT_EQ(w.pos(), QPoint(100, 200)) << "made topmost, not moved";
  f.Hide();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(GuiRender, PictureBoxPaintsItsDrawing) {
  LogForm& f = MakeForm("Panel", kPanel);
  f.Show();
  ui::Control& p = f("Picture1");
  // The box is 100 x 100 pixels. The mark covers rows 0 to 10, the bar columns 25 to 75 from row
  // 50 down, and the line lies at row 80. Each pixel read below falls in just one of these, or
  // beside them all.
  p.DrawBox(0, 0, 1500, 150, Color::Palette(12));       // a mark across the top, 10 px
  p.DrawBox(375, 750, 1125, 1500, Color::Palette(10));  // a bar from the bottom
  p.DrawLine(0, 1200, 1500, 1200, Color::Palette(0));
  QWidget* view = WindowOf(f).ViewOf(p);
  QImage img = view->grab().toImage();
  // The mask drops the alpha byte, which pixel() returns above the colour.
  EXPECT_EQ(img.pixel(50, 5) & 0xffffff, 0xff0000u);
  EXPECT_EQ(img.pixel(50, 60) & 0xffffff, 0x00ff00u);
  EXPECT_EQ(img.pixel(5, 60) & 0xffffff, 0xffffffu) << "beside the bar: back colour";
  EXPECT_EQ(img.pixel(5, 80) & 0xffffff, 0x000000u) << "the line";
  p.Cls();
  // The first image is a copy and does not follow the widget, so clearing shows only in a new
  // grab.
  img = view->grab().toImage();
  EXPECT_EQ(img.pixel(50, 60) & 0xffffff, 0xffffffu);
}

TEST_F(GuiRender, WindowsComeAndGoWithTheirForms) {
  // Called before the form exists, so the window below has to come from the form's load and not
  // from forms found already loaded.
  Render();
  LogForm& f = MakeForm("Panel", kPanel);
  // Making a form is not loading it: there is no window until Load.
  EXPECT_EQ(Render().WindowOf(f), nullptr);
  f.Load();
  ASSERT_NE(Render().WindowOf(f), nullptr);
  f.Show();
  EXPECT_TRUE(Render().WindowOf(f)->isVisible());
  f.Unload();
  EXPECT_EQ(Render().WindowOf(f), nullptr);
  // Loaded again: a new window from the description.
  f.Show();
  // Unload took the old window away, so it is asked for anew; a pointer kept from before would
  // dangle.
  ASSERT_NE(Render().WindowOf(f), nullptr);
  EXPECT_EQ(View<QLabel>(f, "Label1", 0)->text(), "a");
  // Ending the program must take the window away as well, with no Unload called by the test.
  ui::Desktop::Get().EndProgram();
  EXPECT_EQ(Render().WindowOf(f), nullptr);
}

TEST_F(GuiRender, MirroringIsNotTakenForInput) {
  LogForm& f = MakeForm("Panel", kPanel);
  f.Show();
  Render();
  ui::Control& t = f("Text1");
  // QLineEdit signals text and selection changes made by code as well as by the user, so the
  // mirror has to keep its own changes from coming back as input.
  t.SetText("123");
  t.SetSelStart(1);
  t.SetSelLength(1);
  t.SetFocus();
  f("Command1").SetEnabled(false);
  f("Label1", 0).SetCaption("b");
  // Drops what showing the form and the setters logged directly, so anything found afterwards was
  // delivered by the loop.
  f.log.clear();
  // Nothing was posted back: the loop has no input to run.
  EXPECT_FALSE(ui::EventLoop::Get().RunDue());
  EXPECT_TRUE(f.log.empty());
}

}  // namespace
}  // namespace dp::gui::test
