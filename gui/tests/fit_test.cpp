// Windows fitted to their screen: the main window at the largest zoom that
// fits, its controls, fonts and drawings zoomed with it, following the
// operator's resizing and maximising; a dialog at no more than the main
// window's zoom, where its code puts it or centred; the stay-on-top hint of
// a topmost form; text in a colour that reads when the program chose none.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include "core/paths.h"
#include "gui/contrast.h"
#include "gui_fixture.h"
#include "store/window_places.h"

namespace dp::gui::test {
namespace {

// 19200 x 12000 twips: 1280 x 800 pixels at the base scale.
constexpr const char* kMain = R"(
[form]
caption = "Main"
width = 19200
height = 12000

[[control]]
kind = "label"
name = "Label1"
left = 1500
top = 1500
width = 3000
height = 900
caption = "250.00"
fontsize = 20
backcolor = 1

[[control]]
kind = "label"
name = "Label2"
left = 6000
top = 1500
width = 3000
height = 900
caption = "1.0"
backcolor = 9
forecolor = 0

[[control]]
kind = "picture"
name = "Picture1"
left = 0
top = 6000
width = 1500
height = 1500
backcolor = 15
)";

constexpr const char* kDialog = R"(
[form]
caption = "Dialog"
width = 4500
height = 3000
)";

class GuiFit : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    screenW_ = ui::Desktop::Get().ScreenWidth();
    screenH_ = ui::Desktop::Get().ScreenHeight();
  }
  void TearDown() override {
    GuiTest::TearDown();
    ui::Desktop::Get().SetScreen(screenW_, screenH_);
  }
  Renderer& FitOn(const char* screenName) {
    QScreen* screen = nullptr;
    for (QScreen* s : QGuiApplication::screens())
      if (s->name() == QLatin1String(screenName)) screen = s;
    EXPECT_NE(screen, nullptr) << screenName;
    renderer_ = std::make_unique<Renderer>(screen, /*remember=*/false);
    return *renderer_;
  }
  int screenW_ = 0, screenH_ = 0;
};

TEST_F(GuiFit, MainWindowFillsItsScreenAndFollowsResizing) {
  FitOn("1920x1080");
  LogForm& f = MakeForm("Main", kMain);
  f.Show();
  FormWindow& w = WindowOf(f);
  // 1280 x 800 grows by 1.35 to the screen's height: 1728 x 1080, centred.
  EXPECT_EQ(w.size(), QSize(1728, 1080));
  EXPECT_EQ(w.pos(), QPoint(1280 + 96, 0));
  EXPECT_DOUBLE_EQ(w.Zoom(), 1.35);
  auto* label = View<QLabel>(f, "Label1");
  EXPECT_EQ(label->geometry(), QRect(135, 135, 270, 81));
  EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 27.0);
  // The layer was told the screen at that zoom: a form centring itself is centred.
  EXPECT_EQ(ui::Desktop::Get().ScreenWidth(), static_cast<int>(1920 / 1.35 * 15));

  // The operator makes it smaller: everything follows, in proportion and centred.
  w.resize(1000, 700);
  EXPECT_DOUBLE_EQ(w.Zoom(), 1000.0 / 1280.0);
  EXPECT_EQ(label->geometry().topLeft(), QPoint(78, 78 + (700 - 625) / 2));
  EXPECT_EQ(label->geometry().height(), 47);  // 60 px at the base scale
  // A drawing follows too.
  ui::Control& p = f("Picture1");
  p.DrawBox(0, 0, 1500, 750, Color::Palette(12));
  QImage img = WindowOf(f).ViewOf(p)->grab().toImage();
  EXPECT_EQ(img.height(), 78);
  EXPECT_EQ(img.pixel(10, 35) & 0xffffff, 0xff0000u);
  EXPECT_EQ(img.pixel(10, 42) & 0xffffff, 0xffffffu);
}

TEST_F(GuiFit, DialogsStayAtTheMainWindowsZoomWhereTheirCodePutsThem) {
  FitOn("1280x800");
  LogForm& main = MakeForm("Main", kMain);
  main.Show();
  EXPECT_DOUBLE_EQ(WindowOf(main).Zoom(), 1.0);

  LogForm& d = MakeForm("Dialog", kDialog);
  d.Load();
  d.CenterOnScreen();
  d.Show();
  EXPECT_EQ(WindowOf(d).size(), QSize(300, 200)) << "not blown up to the screen";
  EXPECT_EQ(WindowOf(d).pos(), QPoint(490, 300)) << "centred";
  d.Move(1500, 3000);
  EXPECT_EQ(WindowOf(d).pos(), QPoint(100, 200));
  d.Move(30000, 30000);
  EXPECT_EQ(WindowOf(d).pos(), QPoint(1280 - 300, 800 - 200)) << "kept on the screen";
}

TEST_F(GuiFit, TheOperatorsMoveReachesTheFormsPosition) {
  FitOn("1280x800");
  LogForm& main = MakeForm("Main", kMain);
  main.Show();
  LogForm& d = MakeForm("Dialog", kDialog);
  d.Load();
  d.Move(1500, 3000);  // where its code puts it (a position record)
  d.Show();
  FormWindow& w = WindowOf(d);
  ASSERT_EQ(w.pos(), QPoint(100, 200));
  QCoreApplication::processEvents();
  RunInput();
  EXPECT_EQ(d.Left(), 1500) << "its own placing is not a move of the operator's";
  // The operator drags it (the window system moves it).
  ASSERT_NE(w.windowHandle(), nullptr);
  w.windowHandle()->setFramePosition(QPoint(300, 150));
  QCoreApplication::processEvents();
  RunInput();
  EXPECT_EQ(d.Left(), 4500);
  EXPECT_EQ(d.Top(), 2250);
  EXPECT_EQ(w.pos(), QPoint(300, 150)) << "and the window stays where it was put";
}

TEST_F(GuiFit, WindowsOpenWhereTheOperatorLeftThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const PathRoots before = Roots();
  SetRoots({dir.path().toStdString(), (dir.path() + "/network").toStdString()});
  std::string error;
  ASSERT_TRUE(store::SaveWindowPlace("Main", {"1280x800", 120, 60, 960, 600, false}, error))
      << error;
  ASSERT_TRUE(store::SaveWindowPlace("Dialog", {"1280x800", 700, 500, 450, 300, false}, error))
      << error;
  ASSERT_TRUE(store::SaveWindowPlace("Other", {"1920x1080", 700, 500, 450, 300, false}, error))
      << error;
  QScreen* screen = nullptr;
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == QLatin1String("1280x800")) screen = s;
  ASSERT_NE(screen, nullptr);
  renderer_ = std::make_unique<Renderer>(screen, /*remember=*/true);
  LogForm& main = MakeForm("Main", kMain);
  main.Load();
  main.CenterOnScreen();  // its code centres it (a default): the operator's place wins
  main.Show();
  EXPECT_EQ(WindowOf(main).size(), QSize(960, 600));
  EXPECT_EQ(WindowOf(main).pos(), QPoint(120, 60));
  EXPECT_DOUBLE_EQ(WindowOf(main).Zoom(), 0.75);
  LogForm& d = MakeForm("Dialog", kDialog);
  d.Show();
  EXPECT_EQ(WindowOf(d).pos(), QPoint(700, 500));
  EXPECT_EQ(WindowOf(d).size(), QSize(450, 300));
  // A place left on a screen of another size is not taken.
  LogForm& other = MakeForm("Other", kDialog);
  other.Show();
  EXPECT_EQ(WindowOf(other).size(), QSize(300, 200));
  renderer_.reset();
  SetRoots(before);
}

TEST_F(GuiFit, TopmostFormsGetTheStayOnTopHint) {
  FitOn("1280x800");
  LogForm& main = MakeForm("Main", kMain);
  main.Show();
  LogForm& d = MakeForm("Dialog", kDialog);
  d.Load();
  d.SetTopMost(true);
  d.Show();
  EXPECT_TRUE(WindowOf(d).windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(WindowOf(main).windowFlags() & Qt::WindowStaysOnTopHint);
  d.SetTopMost(false);
  EXPECT_FALSE(WindowOf(d).windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(WindowOf(d).isVisible());
}

TEST_F(GuiFit, TextTheProgramGaveNoColourReads) {
  LogForm& f = MakeForm("Main", kMain);
  f.Show();
  Render();
  // No text colour on blue: white; a colour set is drawn as set.
  EXPECT_EQ(View<QLabel>(f, "Label1")->palette().color(QPalette::WindowText),
            QColor(255, 255, 255));
  EXPECT_EQ(View<QLabel>(f, "Label2")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  f("Label1").SetBackColor(14);
  EXPECT_EQ(View<QLabel>(f, "Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  f("Label1").SetBackColor(0);
  EXPECT_EQ(View<QLabel>(f, "Label1")->palette().color(QPalette::WindowText),
            QColor(255, 255, 255));
  // Set by the code, even to the colour it had: as set.
  f("Label1").SetForeColor(Color::Palette(0));
  EXPECT_EQ(View<QLabel>(f, "Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 0));

  // Every colour of the palette gets a text colour of at least 4.5:1.
  for (int i = 0; i < 16; ++i) {
    const QColor back = ToQColor(Color::Palette(i));
    EXPECT_GE(ContrastRatio(ReadableOn(back), back), 4.5) << "palette colour " << i;
  }
  EXPECT_NEAR(ContrastRatio(QColor(0, 0, 0), QColor(255, 255, 255)), 21.0, 1e-9);
}

}  // namespace
}  // namespace dp::gui::test
