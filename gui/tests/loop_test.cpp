// Qt's loop drives ours on the real clock: timers fire, posted input runs
// without waiting for a timer, DoEvents lets Qt work, timers keep running
// under a message box, and the end of the program ends Qt's loop.
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "gui/gui.h"
#include "gui/loop_driver.h"
#include "gui/qt_msgbox.h"
#include "gui_fixture.h"

namespace dp::gui::test {
namespace {

// Base for the loop tests: runs on real time and offers a bounded way to turn Qt's loop. A
// LoopDriver has to be alive while Qt's loop turns, so each test here makes one on its stack
// before calling Spin, and it goes when the test ends.
class GuiLoop : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    InstallClock(nullptr);  // the real clock, as with windows
  }
  // Spins Qt's loop for ms milliseconds of wall time.
  static void Spin(int ms) {
    QEventLoop wait;
    // Set before exec, which blocks until quit arrives. With the loop as context, the timer cannot
    // fire into a loop that is already destroyed.
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
  }
};

TEST_F(GuiLoop, TimersFireAtTheirPace) {
  int ticks = 0;
  ui::LoopTimer t(ui::EventLoop::Get(), "t", [&] { ++ticks; });
  t.SetInterval(10);
  // The predicate tells the driver whether the program has ended; a constant false leaves the end
  // of the wait to Spin.
  LoopDriver driver([] { return false; });
  Spin(200);
  // 200 ms at 10 ms is 20 ticks at best. Five leaves room for a slow machine, 21 allows one tick
  // at the edge.
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 21) << "never more often than its interval";
}

TEST_F(GuiLoop, PostedInputRunsWithoutATimer) {
  LoopDriver driver([] { return false; });
  bool ran = false;
  QObject scope;  // Qt timers of a test end with it
  // Posts from inside Qt's loop once it is already turning, and with no LoopTimer in the test
  // whose firing could pick the input up.
  QTimer::singleShot(0, &scope, [&] { ui::EventLoop::Get().Post([&] { ran = true; }); });
  Spin(50);
  EXPECT_TRUE(ran);
}

TEST_F(GuiLoop, DoEventsInAHandlerLetsQtWork) {
  LoopDriver driver([] { return false; });
  bool qtRan = false, seenInHandler = false;
  QObject scope;
  ui::LoopTimer t(ui::EventLoop::Get(), "t", [&] {
    QTimer::singleShot(0, &scope, [&] { qtRan = true; });
    // At most five tries, so the handler returns even if Qt never gets its turn.
    for (int i = 0; i < 5 && !qtRan; ++i) ui::EventLoop::Get().DoEvents();
    seenInHandler = qtRan;
  });
  t.SetInterval(5);
  Spin(60);
  EXPECT_TRUE(seenInHandler);
}

TEST_F(GuiLoop, TimersKeepRunningUnderAMessageBox) {
  LoopDriver driver([] { return false; });
  int ticks = 0;
  ui::LoopTimer t(ui::EventLoop::Get(), "balances", [&] { ++ticks; });
  t.SetInterval(10);
  // Stays -1 if the box is never answered, which fails the tick check below.
  int ticksWhenAnswered = -1;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QObject scope;
  // Scheduled before Ask, because Ask returns only once the box is answered. The lambda therefore
  // runs while the box is open and can read its title, text and icon.
  QTimer::singleShot(150, &scope, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // Taken before the click, so ticks after the box closes do not count. 150 ms at 10 ms gives
    // about 15; five are enough.
    ticksWhenAnswered = ticks;
    box->button(QMessageBox::Yes)->click();
  });
  QtMsgBoxProvider boxes;
  const ui::MsgResult r = boxes.Ask({" <<Warning>> Stop running?", "close program?",
                                     ui::MsgButtons::YesNo, ui::MsgIcon::Question});
  EXPECT_EQ(r, ui::MsgResult::Yes);
  EXPECT_EQ(title, "close program?");
  EXPECT_EQ(text, " <<Warning>> Stop running?");
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_GE(ticksWhenAnswered, 5);
}

TEST_F(GuiLoop, ClosingAQuestionAnswersNo) {
  LoopDriver driver([] { return false; });
  QObject scope;
  QTimer::singleShot(50, &scope, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  QtMsgBoxProvider boxes;
  // Yes and No leave no cancel answer, so closing the box has to come back as the harmless No.
  EXPECT_EQ(boxes.Ask({"Delete?", "", ui::MsgButtons::YesNo, ui::MsgIcon::None}),
            ui::MsgResult::No);
}

TEST_F(GuiLoop, TheEndOfTheProgramEndsQtsLoop) {
  // Turns true once the timer below calls EndProgram, about 20 ms in; exec must then return 0,
  // while the fallback's 99 marks a loop that did not end by itself.
  LoopDriver driver([] { return ui::Desktop::Get().Ended(); });
  ui::LoopTimer t(ui::EventLoop::Get(), "end", [] { ui::Desktop::Get().EndProgram(); });
  t.SetInterval(20);
  QObject scope;
  QTimer::singleShot(3000, &scope, [] { QCoreApplication::exit(99); });  // only if it never ends
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

constexpr const char* kTicking = R"(
[form]
caption = "Ticking"
[[control]]
kind = "timer"
name = "Timer1"
interval = 10
)";

// A form that counts its timer's ticks. The count goes up before onTick runs, so the hook sees 1
// on the first tick.
class TickingForm : public LogForm {
 public:
  using LogForm::LogForm;
  int ticks = 0;
  std::function<void(TickingForm&)> onTick;

 protected:
  void OnTimer(ui::Control&) override {
    ++ticks;
    // Calling an empty std::function throws, and the time-up test sets no hook.
    if (onTick) onTick(*this);
  }
};

class GuiRun : public GuiLoop {
 protected:
  void TearDown() override {
    // The desktop is shared by the tests, so its size is put back to 1920 x 1080 pixels at 15
    // twips each, whatever a run left there.
    ui::Desktop::Get().SetScreen(1920 * 15, 1080 * 15);
    GuiLoop::TearDown();
  }
  ui::FormDesc desc_ = ui::ParseFormDesc(kTicking, "ticking.toml");
};

TEST_F(GuiRun, RunsUntilTheProgramEnds) {
  TickingForm f("Ticking", desc_);
  f.onTick = [](TickingForm& self) {
    if (self.ticks == 5) ui::Desktop::Get().EndProgram();
  };
  WindowsRun run;
  run.start = [&] { f.Show(); };
  EXPECT_EQ(RunWindows(run), 0);
  // Exactly five: no tick may follow the one that ended the program.
  EXPECT_EQ(f.ticks, 5);
  EXPECT_FALSE(f.IsLoaded());
}

TEST_F(GuiRun, EndsWhenTheLastFormIsGone) {
  TickingForm f("Ticking", desc_);
  f.onTick = [](TickingForm& self) {
    // Unloads the form from within its own timer event. The object itself lives on the test's
    // stack, so it outlasts the call and its count can still be read.
    if (self.ticks == 3) self.Unload();
  };
  WindowsRun run;
  run.start = [&] { f.Show(); };
  QObject scope;
  QTimer::singleShot(3000, &scope, [] { QCoreApplication::exit(99); });  // only if it never ends
  EXPECT_EQ(RunWindows(run), 0);
  EXPECT_EQ(f.ticks, 3);
}

TEST_F(GuiRun, TimeUpEndsWithTheWindowsStillUp) {
  TickingForm f("Ticking", desc_);
  bool loadedAtTimeUp = false;
  WindowsRun run;
  run.start = [&] { f.Show(); };
  run.seconds = 0.1;
  // Reads the form's state at the moment time runs out, because after RunWindows returns it would
  // be too late to tell.
  run.timeUp = [&] { loadedAtTimeUp = f.IsLoaded() && f.IsVisible(); };
  EXPECT_EQ(RunWindows(run), 0);
  EXPECT_TRUE(loadedAtTimeUp);
  EXPECT_GE(f.ticks, 3);
  f.Unload();
}

}  // namespace
}  // namespace dp::gui::test
