// The simulated machine's panel: its buttons send the machine's own
// commands, a refused command is shown, and the state it reads back shows
// as loads, valve lamps and the alarm lamp.
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <QtTest/QTest>

#include "gui/sim_panel.h"
#include "gui/sim_panel_place.h"
#include "gui_fixture.h"
#include "sim/machine_control.h"

namespace dp::gui::test {
namespace {

// Drives a SimPanel against a fake machine that keeps each command's words, so a button is checked
// by what lands in commands. State flows the other way: a test sets state to JSON, calls Refresh,
// and looks for the result in the panel's labels and pixels. Placement is checked apart from that,
// first as plain rectangles through PanelPlace, then with a real window through PanelPlacer.
class FakeMachine final : public sim::MachineControl {
 public:
  std::vector<std::vector<std::string>> commands;
  std::string state = "{}";
  std::string refuse;  // a first word to refuse

  bool Command(const std::vector<std::string>& words, std::string& error) override {
    commands.push_back(words);
    // The words are already stored by now, so a refused command still counts in commands. The
    // empty() test must come first, as it guards words[0].
    if (!words.empty() && words[0] == refuse) {
      error = "there is a vessel on balance 5 already";
      return false;
    }
    return true;
  }
  std::optional<int32_t> LastWrite(int) const override { return std::nullopt; }
  int WriteCount(int) const override { return 0; }
  std::string StateJson() const override { return state; }
};

// Searches nested children too and compares the whole text, so a changed caption fails the test by
// name.
QPushButton* Button(QWidget& w, const QString& text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

// The part must lie within one label; text split over two labels is not found. Hidden labels count
// as well.
bool ShowsText(QWidget& w, const QString& part) {
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->text().contains(part)) return true;
  return false;
}

class GuiSimPanel : public GuiTest {};

TEST_F(GuiSimPanel, ButtonsSendTheMachinesCommands) {
  FakeMachine m;
  SimPanel panel(m);
  Button(panel, "Place vessel")->click();
  Button(panel, "Remove vessel")->click();
  Button(panel, "Put it back")->click();
  Button(panel, "Pour stock into the vessel")->click();
  Button(panel, "Stop input")->click();
  using W = std::vector<std::string>;
  // Fatal on purpose: with fewer commands, the indexing below would read past the end of the
  // vector.
  ASSERT_EQ(m.commands.size(), 5u);
  // Amounts are compared as text, so "250" or "250.0" would not pass for "250.00".
  EXPECT_EQ(m.commands[0], (W{"place", "vessel", "250.00"}));
  EXPECT_EQ(m.commands[1], (W{"remove", "vessel"}));
  // Putting the vessel back names no weight, unlike placing a new one.
  EXPECT_EQ(m.commands[2], (W{"place", "vessel"}));
  EXPECT_EQ(m.commands[3], (W{"pour", "100.00", "5.00"}));
  EXPECT_EQ(m.commands[4], (W{"stop", "on"}));

  // Set only now, so that the clicks above were all accepted. The fake's error text has to come
  // through Send into LastStatus.
  m.refuse = "place";
  EXPECT_FALSE(panel.Send({"place", "vessel", "250"}));
  EXPECT_TRUE(panel.LastStatus().contains("already")) << panel.LastStatus().toStdString();
}

TEST_F(GuiSimPanel, PouringAndTippingLastAsLongAsTheButtonIsHeld) {
  FakeMachine m;
  // Four decimals, to tell cutting from rounding: rounded to three, 41.2057 would become 41.206,
  // more than the box holds.
  m.state = R"({"dyebox": 41.2057})";
  SimPanel panel(m);
  // The tipped amount comes from the state read here, so this must run before the button is
  // pressed.
  panel.Refresh();
  // Press and release are sent apart because each gives its own command: the press starts the
  // pour, the release stops it.
  QTest::mousePress(Button(panel, "Hold to pour"), Qt::LeftButton);
  QTest::mouseRelease(Button(panel, "Hold to pour"), Qt::LeftButton);
  QTest::mousePress(Button(panel, "Hold to tip the dye box"), Qt::LeftButton);
  QTest::mouseRelease(Button(panel, "Hold to tip the dye box"), Qt::LeftButton);
  using W = std::vector<std::string>;
  ASSERT_EQ(m.commands.size(), 4u);
  EXPECT_EQ(m.commands[0], (W{"pour", "3000", "5.00"}));
  EXPECT_EQ(m.commands[1], (W{"pour", "stop"}));
  EXPECT_EQ(m.commands[2], (W{"transfer", "41.205", "2.00"})) << "all the box holds, never more";
  EXPECT_EQ(m.commands[3], (W{"transfer", "stop"}));
}

// On a 1920 wide screen, a main window 1270 wide leaves 650 at its right, enough for the panel's
// 600. One spanning 1300 to 1900 leaves 20 there but 1300 at its left, so the panel starts at 1300
// - 600 = 700. One 1822 wide leaves too little on both sides, and the panel docks at 1920 - 600 =
// 1320. In the last case, top 300 plus 900 would pass 1080, so the top moves up to 180.
TEST(GuiSimPanelPlace, BesideTheMainWindowWhenThereIsRoomElseDocked) {
  struct Case {
    QRect main;
    PanelSpot spot;
    QRect at;
  } cases[] = {
      {QRect(0, 0, 1270, 753), PanelSpot::Right, QRect(1270, 0, 600, 900)},
      {QRect(1300, 100, 600, 753), PanelSpot::Left, QRect(700, 100, 600, 900)},
      {QRect(0, 0, 1822, 1080), PanelSpot::Docked, QRect(1320, 0, 600, 900)},
      {QRect(0, 300, 1270, 753), PanelSpot::Right,
       QRect(1270, 180, 600, 900)},  // kept on the screen
  };
  for (const Case& c : cases) {
    QRect at;
    EXPECT_EQ(PanelPlace(QRect(0, 0, 1920, 1080), c.main, QSize(600, 900), at), c.spot);
    EXPECT_EQ(at, c.at);
  }
  QRect at;
  EXPECT_EQ(PanelPlace(QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 759), QSize(600, 900), at),
            PanelSpot::Docked);
  EXPECT_EQ(at, QRect(680, 0, 600, 800)) << "no taller than the screen";
}

TEST_F(GuiSimPanel, DockedPanelOpensShownAndF12HidesAndShowsIt) {
  FakeMachine m;
  SimPanel panel(m);
  QWidget main;
  main.setScreen(QGuiApplication::primaryScreen());
  // Filling the whole available area leaves no room beside the window, which forces the docked
  // spot.
  main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  main.show();
  PanelPlacer placer(panel);
  EXPECT_EQ(placer.Place(&main), PanelSpot::Docked);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
  // The key clicks go to the main window's handle, not to the panel, so F12 must work from there
  // even while the panel is hidden.
  ASSERT_TRUE(main.windowHandle());
  QTest::keyClick(main.windowHandle(), Qt::Key_F12);
  EXPECT_FALSE(panel.isVisible());
  QTest::keyClick(main.windowHandle(), Qt::Key_F12);
  EXPECT_TRUE(panel.isVisible());
}

TEST_F(GuiSimPanel, ShowsLoadsValvesAndTheAlarm) {
  FakeMachine m;
  m.state = R"({"fault":"late 200","balances":{"5":{"shown":412.37},"6":{"shown":41.205}},
    "vessel":{"tare":250,"water":150,"stock":12.37,"dye":0,"weight":412.37},"dyebox":null,
    "hands":[{"kind":"pour","grams":50,"rate":5,"left":2.5}],"stop":false,
    "outputs":{"11":{"on":false,"remaining":0,"delivered":0},"12":{"on":true,"remaining":3.5,"delivered":150},
               "13":{"on":false,"remaining":0,"delivered":0}},
    "alarm":{"duration":3,"sound":0.2,"pause":0.3,"sounding":true}})";
  SimPanel panel(m);
  panel.Refresh();
  EXPECT_TRUE(ShowsText(panel, "412.37 g"));
  EXPECT_TRUE(ShowsText(panel, "41.205 g"));
  EXPECT_TRUE(ShowsText(panel, "no dye box"));
  EXPECT_TRUE(ShowsText(panel, "open, 3.50 s left, 150.00 g delivered"));
  EXPECT_TRUE(ShowsText(panel, "pattern: 3.0 s, sound 0.2 s, pause 0.3 s"));
  EXPECT_TRUE(ShowsText(panel, "pour 50 g"));
  EXPECT_TRUE(ShowsText(panel, "now: late 200"));
  // The lamps: valve 12 and the alarm lit (blue and red pixels).
  const QImage img = panel.grab().toImage();
  // grab() draws the panel itself, so it needs no show() first.
  EXPECT_GT(PixelsOf(img, QColor(40, 140, 255)), 20);
  EXPECT_GT(PixelsOf(img, QColor(255, 40, 40)), 20);
}

}  // namespace
}  // namespace dp::gui::test
