// The front-end end to end on the offscreen platform: a form with Chinese
// captions and colours becomes a window, a change of the form reaches it, a
// click on a label reaches the form, typing goes through the layer's own
// editing, and a screenshot shows what the window shows.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <QtTest/QTest>

#include "gui/gui.h"
#include "gui_fixture.h"
#include "ui/screenshot.h"

namespace dp::gui::test {
namespace {

constexpr const char* kWaterForm = R"(
[form]
caption = "底水"
width = 6000
height = 3000
backcolor = 8

[[control]]
kind = "label"
name = "Label4"
index = 47
left = 150
top = 150
width = 3000
height = 600
caption = "底水重量"
fontsize = 14
bold = true
backcolor = 1
forecolor = 14

[[control]]
kind = "label"
name = "Label4"
index = 48
left = 150
top = 900
width = 3000
height = 450
caption = "0.00"
align = "right"
backcolor = 0
forecolor = 10

[[control]]
kind = "textbox"
name = "Text1"
left = 150
top = 1500
width = 2000
height = 400
maxlength = 5
)";

class GuiSmoke : public GuiTest {};

TEST_F(GuiSmoke, FormBecomesAWindowAndFollowsItsChanges) {
  LogForm& f = MakeForm("Water", kWaterForm);
  f.Show();
  FormWindow& w = WindowOf(f);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("底水"));
  EXPECT_EQ(w.size(), QSize(400, 200));  // 15 twips a pixel at 96 dpi

  auto* title = View<QLabel>(f, "Label4", 47);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QString::fromUtf8("底水重量"));
  EXPECT_EQ(title->geometry(), QRect(10, 10, 200, 40));
  EXPECT_EQ(title->palette().color(QPalette::Window), QColor(0x00, 0x00, 0x80));
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0xff, 0xff, 0x00));
  EXPECT_TRUE(title->font().bold());

  f("Label4", 48).SetCaption("12.34");
  f("Label4", 48).SetBackColor(12);
  auto* value = View<QLabel>(f, "Label4", 48);
  EXPECT_EQ(value->text(), "12.34");
  EXPECT_EQ(value->palette().color(QPalette::Window), QColor(0xff, 0x00, 0x00));
}

TEST_F(GuiSmoke, ClickOnALabelReachesTheForm) {
  LogForm& f = MakeForm("Water", kWaterForm);
  f.Show();
  QTest::mouseClick(View<QLabel>(f, "Label4", 47), Qt::LeftButton);
  EXPECT_TRUE(f.log.empty() || f.log.back() != "Click Label4(47)")
      << "input runs in the loop, not in Qt";
  RunInput();
  ASSERT_FALSE(f.log.empty());
  EXPECT_EQ(f.log.back(), "Click Label4(47)");
}

TEST_F(GuiSmoke, TypingGoesThroughTheLayersEditing) {
  LogForm& f = MakeForm("Water", kWaterForm);
  f.Show();
  auto* box = View<QLineEdit>(f, "Text1");
  ASSERT_NE(box, nullptr);
  QTest::keyClicks(box, "1234567");
  EXPECT_EQ(box->text(), "") << "the box must not edit by itself";
  RunInput();
  EXPECT_EQ(f("Text1").Text(), "12345");  // MaxLength 5
  EXPECT_EQ(box->text(), "12345");
  EXPECT_EQ(box->cursorPosition(), 5);
}

TEST_F(GuiSmoke, ScreenshotShowsTheWindow) {
  LogForm& f = MakeForm("Water", kWaterForm);
  f.Show();
  InstallScreenshots();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("water.png").toStdString();

  // Headless first: no renderer, the window is built for the shot.
  std::string error;
  ASSERT_TRUE(ui::Screenshot(f, path, error)) << error;
  QImage shot(QString::fromStdString(path));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(400, 200));
  EXPECT_GT(DistinctColours(shot), 3);
  // The caption's yellow text on its blue label, inside the label.
  EXPECT_GT(PixelsOf(shot, QColor(0xff, 0xff, 0x00), QRect(10, 10, 200, 40)), 20);
  EXPECT_GT(PixelsOf(shot, QColor(0x00, 0x00, 0x80), QRect(10, 10, 200, 40)), 1000);

  // With the windows up, the window itself is grabbed, changes included.
  Render();
  f("Label4", 47).SetBackColor(4);
  ASSERT_TRUE(ui::Screenshot(f, path, error)) << error;
  shot = QImage(QString::fromStdString(path));
  EXPECT_GT(PixelsOf(shot, QColor(0x80, 0x00, 0x00), QRect(10, 10, 200, 40)), 1000);

  f.Unload();
  EXPECT_FALSE(ui::Screenshot(f, path, error));
  EXPECT_NE(error.find("not loaded"), std::string::npos) << error;
  ui::SetScreenshotFn({});
}

}  // namespace
}  // namespace dp::gui::test
