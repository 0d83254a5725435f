// The dose job monitor w300 on hand-set tables: its position record, the
// refresh before and after the job took its reference, the overshoot, the
// close a second after the job ended, and the abort that stops the job.
#include <cmath>

#include "app/run_states.h"
#include "core/format.h"
#include "core/text.h"
#include "plc/table_slots.h"
#include "plc/water_outputs.h"
#include "run/tests/water_fixture.h"
#include "run/w300.h"
#include "run/w300_place.h"
#include "store/param_record.h"
#include "ui/form.h"

namespace dp::run::test {
namespace {

using Monitor = WaterTest;

W300& Monitor300() {
  ShowDoseMonitor();
  auto* f = dynamic_cast<W300*>(ui::Desktop::Get().FindForm("w300"));
  EXPECT_NE(f, nullptr);
  return *f;
}

// A fine job of 30 g on output 13, running, reference 100 g taken or not.
void Job(float reference) {
  DoseJobSlot(kRunDoseSlot).channel = 13;
  DoseJobSlot(kRunDoseSlot).status = kDoseRunning;
  DoseJobSlot(kRunDoseSlot).target = 30;
  DoseJobSlot(kRunDoseSlot).tolerance = 0.02f;
  DoseJobSlot(kRunDoseSlot).firstPulseAt = TimeOfDay();
  DoseJobSlot(kRunDoseSlot).referenceGross = reference;
  DoseJobSlot(kRunDoseSlot).request = kDoseRequested;
}

TEST_F(Monitor, PositionRecord) {
  struct Case {
    const char* record;
    int left, top;
    int movedTo;        // 0 = not moved
    const char* after;  // the record when the window has closed
  };
  const Case cases[] = {
      {"0150002000", 1500, 2000, 1600, "0160002000"},
      {"0150002000 kept", 1500, 2000, 0, "0150002000 kept"},  // not moved: not written
      {"9999909999", 15000, 8000, 0, "9999909999"},
      {"-0100-0100", 0, 0, 0, "-0100-0100"},
  };
  for (const Case& c : cases) {
    Setting(5, c.record, 77);
    // No main window in sight: the stored place stands wherever it is.
    Start().Hide();
    Job(100);
    W300& m = Monitor300();
    EXPECT_EQ(m.Left(), c.left) << c.record;
    EXPECT_EQ(m.Top(), c.top) << c.record;
    EXPECT_TRUE(m.TopMost());
    EXPECT_EQ(m.Timer1().Interval(), 5);
    EXPECT_EQ(m.Caption(), "3000.00g");
    if (c.movedTo) m.Move(c.movedTo, m.Top());
    DoseJobSlot(kRunDoseSlot).request = 0;
    DoseJobSlot(kRunDoseSlot).status = kDoseDone;
    Run(1.2);
    EXPECT_FALSE(m.IsLoaded()) << c.record;
    EXPECT_EQ(Trimmed(GetParamRecord(77, 5)), c.after);
    ui::Desktop::Get().EndProgram();
  }
}

TEST(MonitorPlace, NearestPlaceClearOfTheFigures) {
  // A screen of 10000 x 6000 twips, a window of 2000 x 1000, one figure.
  const std::vector<ScreenRect> figure = {{3000, 2000, 5000, 3000}};
  struct Case {
    ScreenPlace wanted;
    ScreenPlace expected;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}},              // clear: stays
      {{1000, 2000}, {1000, 2000}},  // touching the figure's left side is clear
      {{1500, 2000}, {1000, 2000}},  // over its left part: moved left, same height
      {{3500, 1500}, {3500, 1000}},  // over its top: moved up
      {{4500, 2500}, {5000, 2500}},  // over its right part: moved right
      {{9000, 5500}, {9000, 5500}},  // off the screen but clear: left for the front-end
  };
  for (const Case& c : cases) {
    const ScreenPlace p = ClearPlace(c.wanted, 2000, 1000, figure, 10000, 6000, 100);
    EXPECT_EQ(p.left, c.expected.left) << c.wanted.left << "," << c.wanted.top;
    EXPECT_EQ(p.top, c.expected.top) << c.wanted.left << "," << c.wanted.top;
  }
  // Nowhere clear on the screen: the wanted place.
  const std::vector<ScreenRect> everything = {{0, 0, 10000, 6000}};
  const ScreenPlace p = ClearPlace({1500, 2000}, 2000, 1000, everything, 10000, 6000, 100);
  EXPECT_EQ(p.left, 1500);
  EXPECT_EQ(p.top, 2000);
}

TEST_F(Monitor, OpensClearOfTheMainWindowsWeightsAndResult) {
  // Stored over the 3 kg weight; the main window on a screen that it fills
  // as the front-end opens it (the screen's twips at the station's zoom).
  struct ScreenOfTheFrontEnd {
    ScreenOfTheFrontEnd() { ui::Desktop::Get().SetScreen(19100, 11600); }
    ~ScreenOfTheFrontEnd() { ui::Desktop::Get().SetScreen(1920 * 15, 1080 * 15); }
  } screen;
  Setting(5, "0150002000", 77);
  QXADWb& w = Start();
  Job(100);
  W300& m = Monitor300();
  const ScreenRect monitor{m.Left(), m.Top(), m.Left() + m.Width(), m.Top() + m.Height()};
  for (const ScreenRect& f : MainWindowFiguresOnScreen()) {
    EXPECT_FALSE(monitor.Overlaps(f)) << "covers the figure at " << f.left << "," << f.top;
  }
  EXPECT_GE(m.Left(), 0);
  EXPECT_GE(m.Top(), 0);
  EXPECT_LE(m.Left() + m.Width(), 19100);
  EXPECT_LE(m.Top() + m.Height(), 11600);
  EXPECT_EQ(MainWindowFiguresOnScreen().size(), 14u);
  EXPECT_TRUE(w.IsVisible());
  // Not moved by the operator: the record stays as it was.
  DoseJobSlot(kRunDoseSlot).request = 0;
  DoseJobSlot(kRunDoseSlot).status = kDoseDone;
  Run(1.2);
  EXPECT_FALSE(m.IsLoaded());
  EXPECT_EQ(Trimmed(GetParamRecord(77, 5)), "0150002000");
}

TEST_F(Monitor, ClosesOneSecondAfterTheJobEnded) {
  Start();
  Job(100);
  W300& m = Monitor300();
  Run(3);
  EXPECT_TRUE(m.IsLoaded());
  DoseJobSlot(kRunDoseSlot).request = 0;
  DoseJobSlot(kRunDoseSlot).status = kDoseDone;
  Run(0.9);
  EXPECT_TRUE(m.IsLoaded());
  Run(0.2);
  EXPECT_FALSE(m.IsLoaded());
}

TEST_F(Monitor, BeforeTheReferenceOnlyTheReadingChanges) {
  QXADWb& w = Start();
  (void)w;
  Weigh(5, 100, false);
  Job(0);
  W300& m = Monitor300();
  Run(0.1);
  EXPECT_EQ(m.Label1(0).BackColor(), Color::Palette(12));
  EXPECT_EQ(m.Label1(8).Caption(), "");
  EXPECT_EQ(m.Label1(1).Caption(), Format(30.0f, BalanceFormat[5])) << "the target, shown at load";
  EXPECT_TRUE(m.Picture1().Drawing().empty());
  Weigh(5, 101);
  Run(0.1);
  EXPECT_EQ(m.Label1(0).Caption(), Format(101.0f, BalanceFormat[5]));
  EXPECT_EQ(m.Label1(0).BackColor(), Color::Palette(3));
}

TEST_F(Monitor, RefreshTable) {
  struct Case {
    float reading;
    const char* percent;
    float missingShown;
    int missingColour;
    bool refreshed;  // false: beyond +-100 %, the rest stays
  };
  const Case cases[] = {
      {115, "50.00%", 15, 11, true},
      {130.7f, "-2.33%", 30, 8, true},  // overshoot of 0.7 g shows the target, greyed
      {130.4f, "-1.33%", -0.4f, 11, true},
      {95, "", 0, 0, false},  // 116.67 %: left as it was
  };
  for (const Case& c : cases) {
    Start();
    BalanceSign[5] = 0;
    Weigh(5, c.reading);
    Job(100);
    DoseJobSlot(kRunDoseSlot).pulses = 2;
    DoseJobSlot(kRunDoseSlot).lastPulse = 1.25f;
    W300& m = Monitor300();
    Run(0.05);
    EXPECT_EQ(m.Label1(8).Caption(), c.percent) << c.reading;
    EXPECT_EQ(m.Label1(6).Caption(), "2");
    EXPECT_EQ(m.Label1(12).Caption(), "1.25") << "the last valve time while no pulse runs";
    EXPECT_EQ(m.Label1(12).BackColor(), Color::Palette(0));
    EXPECT_EQ(m.Label1(12).ForeColor(), Color::Palette(14)) << "readable on the black";
    if (c.refreshed) {
      EXPECT_EQ(m.Label1(2).Caption(), Format(c.missingShown, BalanceFormat[5])) << c.reading;
      EXPECT_EQ(m.Label1(2).ForeColor(), Color::Palette(c.missingColour)) << c.reading;
      ASSERT_EQ(m.Picture1().Drawing().size(), 2u);
      const float width = static_cast<float>(m.Picture1().Width());
      const float delivered = c.reading - 100;
      EXPECT_EQ(m.Picture1().Drawing()[0].x2, std::lround(delivered / 30 * 0.85f * width));
      EXPECT_EQ(m.Picture1().Drawing()[1].x1, std::lround(0.85f * width));
    } else {
      EXPECT_TRUE(m.Picture1().Drawing().empty());
    }
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Monitor, RunningPulseShowsItsSecondsLeft) {
  Start();
  Weigh(5, 110);
  Job(100);
  TimedOutputSlot(kSmallColdWater).request = 4;
  TimedOutputSlot(kSmallColdWater).startedAt = TimeOfDay();
  W300& m = Monitor300();
  Run(1.5);
  EXPECT_EQ(m.Label1(12).BackColor(), Color::Palette(12));
  EXPECT_EQ(m.Label1(12).ForeColor(), Color::Palette(0));
  const float left = SingleOf(m.Label1(12).Caption());
  EXPECT_GT(left, 2.3f);
  EXPECT_LT(left, 2.6f);
}

// The abort stops the job: request 0, the status -1111 kept, the valve
// commanded off at once; the run then ends through the cancel command.
TEST_F(Monitor, AbortStopsTheJobAndTheRunEnds) {
  QXADWb& w = Start();
  Weigh(5, 110);
  Enter(w, kFineTopUp);
  Job(100);
  TimedOutputSlot(kSmallColdWater).request = 4;
  TimedOutputSlot(kSmallColdWater).startedAt = TimeOfDay();
  W300& m = Monitor300();
  Run(0.5);
  m.Click(m.Command1(0));
  EXPECT_TRUE(m.IsLoaded()) << "the confirm button does nothing";
  m.Click(m.Command1(1));
  EXPECT_FALSE(m.IsLoaded());
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).request, 0);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).status, kDoseAborted);
  EXPECT_EQ(TimedOutputSlot(kSmallColdWater).request, -1);
  EXPECT_EQ(plc::OutputStartTime(13), 0) << "the stop is sent at once";
  Run(0.1);
  EXPECT_EQ(w.RunState, kNoRun);
  EXPECT_EQ(w.Timer2().Interval(), 0);
  EXPECT_EQ(DoseJobSlot(kRunDoseSlot).status, kDoseAborted);
  for (int ch = kHotWater; ch <= kSmallColdWater; ++ch) EXPECT_EQ(TimedOutputSlot(ch).request, -1);
}

}  // namespace
}  // namespace dp::run::test

namespace dp::run::test {
namespace {

// The bulk job ended and the fine job is posted within the second the
// monitor stays open: it shows the new job and closes only a second after
// that one ended.
TEST_F(Monitor, StillOpenForTheNextJob) {
  Start();
  Weigh(5, 110);
  Job(100);
  DoseJobSlot(kRunDoseSlot).tolerance = 20;
  W300& m = Monitor300();
  EXPECT_EQ(m.Label1(9).Caption(), Format(20.0f, BalanceFormat[5]));
  DoseJobSlot(kRunDoseSlot).request = 0;
  DoseJobSlot(kRunDoseSlot).status = kDoseDone;
  Run(0.5);
  ASSERT_TRUE(m.IsLoaded());
  Job(110);
  ShowDoseMonitor();
  EXPECT_EQ(m.Label1(9).Caption(), Format(0.02f, BalanceFormat[5]));
  Run(3);
  EXPECT_TRUE(m.IsLoaded());
  DoseJobSlot(kRunDoseSlot).request = 0;
  Run(0.9);
  EXPECT_TRUE(m.IsLoaded());
  Run(0.2);
  EXPECT_FALSE(m.IsLoaded());
}

}  // namespace
}  // namespace dp::run::test
