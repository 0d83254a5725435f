// The event loop on the virtual clock: timers that never re-enter, yields
// that let time pass, waits that run only devices or only input.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ui/event_loop.h"
#include "ui_fixture.h"

namespace dp::ui::test {
namespace {

using EventLoopTest = UiTest;

TEST_F(EventLoopTest, TimerNeverReentersButOthersRunInsideItsYield) {
  int depth = 0, maxDepth = 0, aTicks = 0, bTicks = 0, bInsideA = 0;
  LoopTimer a(loop(), "A", [&] {
    ++aTicks;
    maxDepth = std::max(maxDepth, ++depth);
    if (aTicks == 1) {
      // A long yielding wait inside the tick: B keeps ticking, A does not.
      const double until = Now() + 0.1;
      while (Now() < until) loop().DoEvents();
    }
    --depth;
  });
  LoopTimer b(loop(), "B", [&] {
    ++bTicks;
    if (depth > 0) ++bInsideA;
  });
  a.SetInterval(10);
  b.SetInterval(10);
  loop().RunFor(0.0105);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(aTicks, 1);
  EXPECT_GE(bInsideA, 9);  // every 10 ms of the 100 ms wait
  EXPECT_FALSE(a.Running());
}

TEST_F(EventLoopTest, LongTickDelaysTheNextInsteadOfStacking) {
  std::vector<double> at;
  LoopTimer t(loop(), "T", [&] {
    at.push_back(Now());
    if (at.size() == 1) clock_.AdvanceBy(0.1);  // a tick that takes 100 ms
  });
  t.SetInterval(30);
  loop().RunFor(0.2);
  // The long tick ends at 0.13: the timer is due again at once (not once
  // for every interval it missed), then keeps its 30 ms pace.
  ASSERT_EQ(at.size(), 4u);
  EXPECT_NEAR(at[0], 0.03, 1e-9);
  EXPECT_NEAR(at[1], 0.13, 1e-9);
  EXPECT_NEAR(at[2], 0.16, 1e-9);
  EXPECT_NEAR(at[3], 0.19, 1e-9);
}

TEST_F(EventLoopTest, VirtualDoEventsStepsTowardsTheNextEventAndCannotSpin) {
  int ticks = 0, device = 0;
  LoopTimer t(loop(), "T", [&] { ++ticks; });
  t.SetInterval(30);
  loop().ScheduleDevice(0.005, [&] { ++device; });

  // A yield moves time on by one short step at most, and lands exactly on
  // an event that falls inside the step.
  loop().DoEvents();
  EXPECT_DOUBLE_EQ(Now(), 0.002);
  EXPECT_EQ(device, 0);
  while (device == 0) loop().DoEvents();
  EXPECT_DOUBLE_EQ(Now(), 0.005);
  EXPECT_EQ(ticks, 0);
  while (ticks == 0) loop().DoEvents();
  EXPECT_DOUBLE_EQ(Now(), 0.03);

  // With nothing scheduled a deadline wait still ends, in a bounded number
  // of yields.
  t.SetEnabled(false);
  int yields = 0;
  const double until = Now() + 0.5;
  while (Now() < until && yields < 100000) {
    loop().DoEvents();
    ++yields;
  }
  EXPECT_GE(Now(), until);
  EXPECT_LT(yields, 1000);
}

TEST_F(EventLoopTest, DoEventsInsideTheOnlyTimerStillLetsTimePass) {
  bool reached = false;
  LoopTimer t(loop(), "T", [&] {
    const double until = Now() + 1.0;
    int guard = 0;
    while (Now() < until && ++guard < 100000) loop().DoEvents();
    reached = Now() >= until;
    loop().Quit();
  });
  t.SetInterval(30);
  loop().RunFor(0.05);
  EXPECT_TRUE(reached);
}

TEST_F(EventLoopTest, RunForTenMinutesTicksTheRightCounts) {
  LoopTimer slow(loop(), "Slow", [] {});
  LoopTimer fast(loop(), "Fast", [] {});
  slow.SetInterval(30);
  fast.SetInterval(10);
  loop().RunFor(600);
  EXPECT_EQ(slow.Ticks(), 20000u);
  EXPECT_EQ(fast.Ticks(), 60000u);
  EXPECT_NEAR(Now(), 600, 1e-6);
}

// Span after span the timers keep their exact counts: a due time that
// drifted by rounding past the end of a span would move a tick into the next.
TEST_F(EventLoopTest, TimersKeepTheirCountsSpanAfterSpan) {
  LoopTimer slow(loop(), "Slow", [] {});
  LoopTimer fast(loop(), "Fast", [] {});
  slow.SetInterval(30);
  fast.SetInterval(10);
  for (int span = 1; span <= 12; ++span) {
    const uint64_t slow0 = slow.Ticks(), fast0 = fast.Ticks();
    loop().RunFor(600);
    EXPECT_EQ(slow.Ticks() - slow0, 20000u) << "span " << span;
    EXPECT_EQ(fast.Ticks() - fast0, 60000u) << "span " << span;
  }
  EXPECT_DOUBLE_EQ(fast.NextDue(), 7200.01);
}

TEST_F(EventLoopTest, RunForStopsOnQuitAndOnStop) {
  int ticks = 0;
  LoopTimer t(loop(), "T", [&] {
    if (++ticks == 5) loop().Quit();
  });
  t.SetInterval(10);
  loop().RunFor(10);
  EXPECT_EQ(ticks, 5);
  loop().ClearQuit();
  loop().RunFor(10, [&] { return ticks >= 8; });
  EXPECT_EQ(ticks, 8);
}

TEST_F(EventLoopTest, RunDevicesUntilRunsOnlyDeviceEvents) {
  int ticks = 0, device = 0;
  std::vector<int> order;
  LoopTimer t(loop(), "T", [&] { ++ticks; });
  t.SetInterval(10);
  loop().ScheduleDevice(0.020, [&] { order.push_back(2), ++device; });
  loop().ScheduleDevice(0.005, [&] { order.push_back(1), ++device; });
  loop().ScheduleDevice(0.020, [&] { order.push_back(3), ++device; });
  loop().ScheduleDevice(0.040, [&] { order.push_back(4), ++device; });
  loop().Post([&] { ticks += 100; });

  EXPECT_TRUE(loop().RunDevicesUntil(1.0, [&] { return device == 3; }));
  EXPECT_DOUBLE_EQ(Now(), 0.020);
  EXPECT_EQ(ticks, 0);  // neither the timer nor the posted input ran
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

  EXPECT_FALSE(loop().RunDevicesUntil(0.030, [] { return false; }));
  EXPECT_DOUBLE_EQ(Now(), 0.030);
  EXPECT_EQ(device, 3);

  auto id = loop().ScheduleDevice(0.035, [&] { ++device; });
  loop().CancelDevice(id);
  EXPECT_TRUE(loop().RunDevicesUntil(1.0, [&] { return device == 4; }));
  EXPECT_DOUBLE_EQ(Now(), 0.040);
  // An empty device queue and no deadline: returns at once.
  EXPECT_FALSE(
      loop().RunDevicesUntil(std::numeric_limits<double>::infinity(), [] { return false; }));
  EXPECT_DOUBLE_EQ(Now(), 0.040);
  EXPECT_EQ(ticks, 0);
}

// A wait that yields to input runs the queued input and the repaint, never
// a timer, also not through the host; a message box inside such input runs
// the timers again, and a wait that yields to input inside the box is input
// only again.
TEST_F(EventLoopTest, AWaitThatYieldsToInputRunsNoTimerButABoxInsideItDoes) {
  std::vector<std::string> log;
  LoopTimer t(loop(), "T", [&] { log.push_back("tick"); });
  t.SetInterval(10);
  int repaints = 0, hosted = 0;
  loop().SetRepaintHook([&] { ++repaints; });
  loop().SetHostHook([&] {
    ++hosted;
    loop().RunDue();  // the host's own run of the loop (the GUI's timer)
  });
  clock_.AdvanceTo(0.05);  // the timer is due
  bool innerInputOnly = false;
  std::vector<double> blocked;
  auto block = [&](double until) {
    blocked.push_back(until);
    loop().RunDevicesUntil(until, [] { return false; });
  };
  loop().YieldToInputThenBlock(0.06, block);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(repaints, 0);                           // nothing ran, nothing to paint
  EXPECT_EQ(blocked, (std::vector<double>{0.06}));  // no slice on the virtual clock

  loop().Post([&] {
    log.push_back("click");
    EXPECT_TRUE(loop().InputOnly());
    EventLoop::ModalLoop box;
    EXPECT_FALSE(loop().InputOnly());
    loop().RunDue();  // the box's loop: the timer runs under it
    loop().Post([&] { innerInputOnly = loop().InputOnly(); });
    loop().YieldToInputThenBlock(Now(), [](double) {});
    EXPECT_FALSE(loop().InputOnly());
  });
  loop().YieldToInputThenBlock(0.07, block);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "tick"}));
  EXPECT_TRUE(innerInputOnly);
  EXPECT_EQ(repaints, 2);  // the click's turn, and the inner turn under the box
  EXPECT_FALSE(loop().InputOnly());
  EXPECT_GE(hosted, 2);
  loop().SetHostHook({});
  loop().SetRepaintHook({});
}

TEST_F(EventLoopTest, InputRunsAfterDueTimersAndBeforeTimeMoves) {
  std::vector<std::string> log;
  LoopTimer t(loop(), "T",
              [&] { log.push_back("tick@" + std::to_string(std::lround(Now() * 1000))); });
  t.SetInterval(30);
  clock_.AdvanceTo(0.03);
  loop().Post([&] {
    log.push_back("click");
    loop().Post([&] { log.push_back("follow-up@" + std::to_string(std::lround(Now() * 1000))); });
  });
  loop().RunFor(0.035);
  EXPECT_EQ(log, (std::vector<std::string>{"tick@30", "click", "follow-up@30", "tick@60"}));
}

TEST_F(EventLoopTest, TimersDueTogetherRunInCreationOrderAndMayStopEachOther) {
  std::vector<std::string> order;
  std::unique_ptr<LoopTimer> c;
  LoopTimer a(loop(), "A", [&] {
    order.push_back("A");
    c.reset();  // destroys a timer that is due in the same pass
  });
  c = std::make_unique<LoopTimer>(loop(), "C", [&] { order.push_back("C"); });
  LoopTimer b(loop(), "B", [&] { order.push_back("B"); });
  a.SetInterval(10);
  c->SetInterval(10);
  b.SetInterval(10);
  loop().RunFor(0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "A", "B"}));
}

TEST_F(EventLoopTest, DisabledAndZeroIntervalTimersDoNotRun) {
  int ticks = 0;
  LoopTimer t(loop(), "T", [&] { ++ticks; });
  t.SetInterval(0);
  loop().RunFor(1);
  EXPECT_EQ(ticks, 0);
  t.SetInterval(100);
  t.SetEnabled(false);
  loop().RunFor(1);
  EXPECT_EQ(ticks, 0);
  t.SetEnabled(true);  // counts from now
  loop().RunFor(0.25);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace dp::ui::test
