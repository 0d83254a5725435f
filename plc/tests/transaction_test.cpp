// One transaction on the scripted line: the expected-length rule, the 0.35 s
// reply limit and the guard after it, late and short replies, failing ports,
// requests refused before sending, waits that yield and the transactions
// refused inside them, the trace and the counters.
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/stop_request.h"
#include "plc/frame.h"
#include "plc/tests/plc_fixture.h"
#include "ui/event_loop.h"

namespace dp::plc::test {
namespace {

using TransactionTest = PlcTest;

constexpr double kChar = 10.0 / 19200;

TEST_F(TransactionTest, ReadCompletesAsSoonAsTheWholeReplyIsIn) {
  for (int i = 0; i < 12; ++i) line->regs[176 + 2 * i] = 100 + i;
  const double start = Now();
  const TransactionResult r = w->Read(176, 12);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.reply.size(), 106u);
  ASSERT_EQ(r.count, 12);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(r.Item(i), 99 + i);
  // The transfer buffer shows them too, as `dump` always did.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(LastTransferItems()[i - 1], 99 + i);
  // 14 request characters, then 106 reply characters, and not a moment more.
  EXPECT_NEAR(Now() - start, (14 + 106) * kChar, 1e-9);
  EXPECT_EQ(w->PlcLastTimeout, 0.0f);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::Complete);
  EXPECT_TRUE(w->LastTransaction().frameOk);
}

TEST_F(TransactionTest, OneCharacterShortWaitsTheFullLimitThenGuardsTheNext) {
  line->responder = [](const Request& r) -> std::optional<std::string> {
    std::string full = ReplyFor(r.command, std::vector<int32_t>(static_cast<size_t>(r.count), 7));
    if (r.reg == 176) full.pop_back();  // 105 of 106
    return full;
  };
  const double start = Now();
  const TransactionResult r = w->Read(176, 12);
  const double waited = Now() - start;
  EXPECT_GT(waited, 0.35);
  EXPECT_LT(waited, 0.36);
  EXPECT_NEAR(w->PlcLastTimeout, TimeOfDay(), 0.002);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::ShortReply);
  // A reply without its checksum gives no numbers.
  EXPECT_EQ(r.Item(1), kMissingItem);
  EXPECT_EQ(r.Item(12), kMissingItem);

  // The next transaction starts only after a full 0.35 s guard.
  const double before = Now();
  w->Read(310, 1);
  ASSERT_EQ(line->log.size(), 2u);
  EXPECT_GT(line->log[1].at - before, 0.35);
  EXPECT_LT(line->log[1].at - before, 0.37);
  EXPECT_EQ(Counters().Timeouts, 1);
  EXPECT_EQ(Counters().ShortReplies, 1);
}

TEST_F(TransactionTest, SilentPlcDecodesMissingItems) {
  line->responder = [](const Request&) { return std::nullopt; };
  const TransactionResult r = w->Read(208, 2);
  EXPECT_EQ(r.reply, "");
  EXPECT_FALSE(r.failed);  // a missing reply is no port failure
  EXPECT_EQ(r.Item(1), kMissingItem);
  EXPECT_EQ(r.Item(2), kMissingItem);
  EXPECT_EQ(LastTransferItems()[0], kMissingItem);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::NoReply);
  EXPECT_EQ(Counters().NoReplies, 1);
}

TEST_F(TransactionTest, LateReplyIsTakenOffTheLineBeforeTheNextRequest) {
  int n = 0;
  line->responder = [&](const Request& r) -> std::optional<std::string> {
    ++n;
    return ReplyFor(r.command, {n == 1 ? 11 : 22});
  };
  std::vector<std::string> trace;
  SetTraceSink([&](std::string_view l) { trace.emplace_back(l); });
  // The first reply arrives after the limit: a slow line for it.
  line->charSeconds = 0.02;  // 14 + 18 characters take 0.64 s
  w->Read(310, 1);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::ShortReply);
  line->charSeconds = kChar;
  // The rest of the late reply arrives during the guard and is discarded
  // (and traced) before the next request, which gets its own answer.
  EXPECT_EQ(w->Read(310, 1).Item(1), 22);
  EXPECT_TRUE(w->LastTransaction().frameOk);
  EXPECT_EQ(Counters().Discarded, 15);
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_NE(trace[2].find(" < 5100"), std::string::npos);
  EXPECT_NE(trace[3].find(" > "), std::string::npos);
}

TEST_F(TransactionTest, MalformedRepliesGiveNoNumbers) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
  } cases[] = {
      {"bad checksum", [](std::string& s) { s.back() = s.back() == '0' ? '1' : '0'; }},
      {"corrupted digit", [](std::string& s) { s.replace(10, 1, "9"); }},  // item "D2040000"
      {"other command", [](std::string& s) { s.replace(4, 1, "6"); }},
      {"noise before", [](std::string& s) { s.insert(0, "\x15"); }},
      {"no digit, checksum matching",
       [](std::string& s) {
         s[7] = 'G';
         s.replace(s.size() - 2, 2, Checksum(s.substr(1, s.size() - 4)));
       }},
  };
  for (const auto& c : cases) {
    line->responder = [&](const Request& r) -> std::optional<std::string> {
      std::string reply = ReplyFor(r.command, {1234});
      c.spoil(reply);
      return reply;
    };
    EXPECT_EQ(w->Read(310, 1).Item(1), kMissingItem) << c.what;
    EXPECT_FALSE(w->LastTransaction().frameOk) << c.what;
    // Whatever of it is still on the line does not spoil the next one.
    line->responder = nullptr;
    line->regs[310] = 5;
    ui::EventLoop::Get().RunFor(1);
    EXPECT_EQ(w->Read(310, 1).Item(1), 5) << c.what;
  }
  EXPECT_EQ(Counters().BadChecksums, 5);
}

TEST_F(TransactionTest, FailingPortReturnsAtOnceWithoutTheGuard) {
  line->failing = true;
  const double start = Now();
  const TransactionResult r = w->Read(176, 12);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(Now(), start);
  EXPECT_EQ(w->PlcLastTimeout, 0.0f);
  EXPECT_EQ(r.Item(1), kMissingItem);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::NoPort);
  EXPECT_EQ(Counters().PortErrors, 1);
}

// A program that is ending (an interrupt, its time limit) sends nothing
// more and waits no guard, so a silent line cannot hold its end back by a
// reply wait per request; no poll tick starts either.
TEST_F(TransactionTest, NothingIsSentOnceTheProgramIsEnding) {
  line->responder = [](const Request&) { return std::nullopt; };
  w->Read(208, 2);  // times out: the next one would guard first
  ASSERT_EQ(line->log.size(), 1u);
  SetStopTime(Now() + 0.1);
  EXPECT_FALSE(StopRequested());
  Advance(0.1);
  EXPECT_TRUE(StopRequested());
  struct Clear {
    ~Clear() { ClearStopRequest(); }
  } clear;
  const double start = Now();
  const TransactionResult r = w->Read(310, 1);
  EXPECT_EQ(Now(), start);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.reply, "");
  EXPECT_EQ(r.Item(1), kMissingItem);
  w->Timer1_Timer();
  EXPECT_EQ(Now(), start);
  EXPECT_EQ(line->log.size(), 1u);
  ClearStopRequest();
  RequestStop();  // as the signal handler does
  w->Write(310, {1});
  EXPECT_EQ(line->log.size(), 1u);
  ClearStopRequest();
  EXPECT_FALSE(StopRequested());
  w->Write(310, {1});  // after the guard, sent again
  EXPECT_EQ(line->log.size(), 2u);
}

TEST_F(TransactionTest, RequestsOutsideTheRegisterMapAreNotSent) {
  struct Case {
    int command, count, reg;
  } cases[] = {{51, 1, 8192}, {61, 1, -2}, {51, 64, 176}, {61, 0, 300}};
  const std::vector<int32_t> items(64, 3);
  for (const auto& c : cases) {
    const TransactionResult r = c.command == kWriteCommand
                                    ? w->Write(c.reg, std::span(items).first(c.count))
                                    : w->Read(c.reg, c.count);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::Rejected);
  }
  EXPECT_TRUE(line->log.empty());
  EXPECT_EQ(Counters().Rejected, 4);
  EXPECT_EQ(Counters().Transactions, 0);
  // Any other command number does nothing at all.
  w->opokaaa(71, 1, 310);
  EXPECT_EQ(Counters().Rejected, 4);
}

// The reply wait yields to the operator's input: a click waiting when the
// request goes out runs at once, while the other timers wait for the tick's
// own yields, and the reply is taken the moment it is complete, as if
// nothing had run. The guard wait after a time-out runs the timers too.
TEST_F(TransactionTest, ReplyWaitRunsInputButNoTimersGuardWaitRunsTimers) {
  ui::EventLoop& loop = ui::EventLoop::Get();
  int ticks = 0;
  ui::LoopTimer other(loop, "other", [&] { ++ticks; });
  other.SetInterval(10);
  for (int i = 0; i < 12; ++i) line->regs[176 + 2 * i] = 100 + i;
  // A slow line: 14 request and 106 reply characters take 0.24 s.
  line->charSeconds = 0.002;
  double clickedAt = -1;
  bool openWhenClicked = false;
  loop.Post([&] {
    clickedAt = Now();
    openWhenClicked = w->TransactionOpen();
  });
  const double start = Now();
  const TransactionResult r = w->Read(176, 12);
  EXPECT_NEAR(Now() - start, (14 + 106) * 0.002, 1e-9);
  EXPECT_EQ(clickedAt, start);
  EXPECT_TRUE(openWhenClicked);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::Complete);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(r.Item(i), 99 + i);
  EXPECT_EQ(w->PlcLastTimeout, 0.0f);

  // After a time-out, the guard lets the other timer run.
  w->PlcLastTimeout = TimeOfDay();
  line->charSeconds = kChar;
  w->Read(310, 1);
  EXPECT_GE(ticks, 30);
}

// A handler that runs inside a reply wait and asks for a transaction of its
// own is refused: nothing of it goes on the line, its read gives no numbers,
// and the transaction it interrupted ends as if nothing had happened.
TEST_F(TransactionTest, ATransactionAskedForInsideAnotherIsRefused) {
  line->regs[176] = 41;
  line->regs[310] = 7;
  std::string innerText = "old";
  int16_t innerErr = 0;
  int32_t innerValue = 0;
  bool ran = false;
  ui::EventLoop::Get().Post([&] {
    ran = true;
    const TransactionResult inner = w->Read(310, 1);
    innerErr = inner.failed ? 1 : 0;
    innerText = inner.reply;
    innerValue = inner.Item(1);
    w->Write(1600, {9});
  });
  const TransactionResult outer = w->Read(176, 1);
  ASSERT_TRUE(ran);
  EXPECT_EQ(innerErr, 1);
  EXPECT_EQ(innerText, "");
  EXPECT_EQ(innerValue, kMissingItem);
  ASSERT_EQ(line->log.size(), 1u);
  EXPECT_EQ(line->log[0].reg, 176);
  EXPECT_EQ(outer.Item(1), 41);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::Complete);
  EXPECT_EQ(Counters().Rejected, 2);
  EXPECT_FALSE(w->TransactionOpen());
  // Once it is over, the next one goes out.
  EXPECT_EQ(w->Read(310, 1).Item(1), 7);
  EXPECT_EQ(line->log.size(), 2u);
}

// A handler inside the reply wait that gives the window a new port (a load
// of the window) ends the wait as a failing port does: the old port is not
// touched again, and the read gives no numbers.
TEST_F(TransactionTest, APortReplacedInsideTheReplyWaitEndsIt) {
  line->regs[176] = 41;
  std::unique_ptr<SerialPort> old;
  ui::EventLoop::Get().Post([&] {
    old = std::move(w->MSComm1);
    auto fresh = std::make_unique<FakeLine>();
    fresh->SetPortOpen(true);
    w->MSComm1 = std::move(fresh);
  });
  const double start = Now();
  const TransactionResult r = w->Read(176, 1);
  ASSERT_TRUE(old);
  EXPECT_EQ(Now(), start);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.reply, "");
  EXPECT_EQ(r.Item(1), kMissingItem);
  EXPECT_EQ(w->LastTransaction().outcome, ReplyOutcome::NoPort);
  // The old port's reply was left where it was.
  ui::EventLoop::Get().RunFor(0.1);
  EXPECT_EQ(line->InBufferCount(), 18);
}

TEST_F(TransactionTest, TraceLinesAndRing) {
  std::vector<std::string> lines;
  SetTraceSink([&](std::string_view l) { lines.emplace_back(l); });
  line->regs[176] = 258;
  w->Read(176, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "36000.000 > <STX>00511D6004<ETX>08");
  EXPECT_EQ(lines[1].substr(0, 12), "36000.016 < ");  // 32 characters later
  EXPECT_EQ(lines[1].substr(12), "<STX>00510002010000<ETX>" + ReplyFor("51", {258}).substr(16));
  EXPECT_EQ(FrameRing()[kFrameRingSize - 1], lines[1]);
  EXPECT_EQ(FrameRing()[kFrameRingSize - 2], lines[0]);

  line->responder = [](const Request&) { return std::nullopt; };
  w->Read(176, 1);
  EXPECT_EQ(lines.back().substr(9), " < ");  // nothing came
  EXPECT_NE(FaultDump().find("no reply 1"), std::string::npos);
}

TEST_F(TransactionTest, SpacesAroundTheReplyAreTrimmed) {
  line->responder = [](const Request& r) -> std::optional<std::string> {
    return ReplyFor(r.command, {77}) + "  ";
  };
  const TransactionResult r = w->Read(310, 1);
  EXPECT_EQ(r.reply, ReplyFor("51", {77}));
  EXPECT_EQ(r.Item(1), 77);
}

TEST_F(TransactionTest, WriteSendsTheEncodedItems) {
  const TransactionResult r = w->Write(1648, {50, -1});
  ASSERT_EQ(line->log.size(), 1u);
  EXPECT_EQ(line->log[0].items, (std::vector<int32_t>{50, -1}));
  EXPECT_EQ(r.reply, ReplyFor("61", {}));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 0);
  // The transfer buffer holds what went out, as `dump` always showed it.
  EXPECT_EQ(LastTransferItems()[0], 50);
  EXPECT_EQ(LastTransferItems()[1], -1);
}

class MidnightTransactionTest : public PlcTest {
 protected:
  MidnightTransactionTest() : PlcTest(86399.9) {}
};

TEST_F(MidnightTransactionTest, AbsoluteDifferenceEndsTheWaitAtMidnight) {
  // The station compares times of day as absolute differences: a wait that
  // crosses midnight counts as run out there.
  line->responder = [](const Request&) { return std::nullopt; };
  const double start = Now();
  w->Read(310, 1);
  const double waited = Now() - start;
  EXPECT_LT(waited, 0.35);
  EXPECT_GE(waited, 0.09);
  EXPECT_LT(w->PlcLastTimeout, 0.35f);
}

}  // namespace
}  // namespace dp::plc::test
