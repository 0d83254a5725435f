// One PLC transaction: the guard wait after a reply wait that ran out
// (yielding), the frame sent, the reply wait (yielding to the operator's
// input: between turns it blocks in the port until the expected characters
// are in or 0.35 s have passed, so the windows answer while the reply
// comes), the reply taken and decoded. No retries here: the jobs repeat on later ticks.
// Once the program is ending (core/stop_request.h) nothing more is sent.
//
// Transactions never overlap on the line, although both waits let other
// handlers run: only this window sends, a poll tick never starts inside
// another (nor inside the start's own write), and a transaction asked for
// while one is open is refused, as a request the PLC cannot take is.
//
// Two guards against taking wrong numbers for right ones: characters still
// waiting when a request goes out (the rest of a late reply, line noise) are
// taken off the line first, so that an earlier reply can never pass for this
// request's (after a reply that was not one clean frame, the line is first
// left to fall quiet, so the rest of it cannot start the next reply); and
// only a reply that is one well-formed frame (length, STX,
// echoed command, ETX, checksum) is decoded - any other decodes as if no
// reply had come, which every job already handles.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "core/clock.h"
#include "core/stop_request.h"
#include "plc/frame.h"
#include "plc/link_watch.h"
#include "plc/qx09plc.h"
#include "plc/tables.h"
#include "plc/trace.h"
#include "ui/event_loop.h"

namespace dp::plc {

namespace {

// Times of day are compared as absolute differences, in single precision.
bool Within(float now, float since, float limit) { return std::fabs(now - since) <= limit; }

// Waits, without yielding, until no character has arrived for kQuietGap
// (at most one reply time), so that the tail of a reply that came in
// pieces or out of step is taken off the line before the next request.
void LetLineFallQuiet(SerialPort& port) {
  const double limit = TheClock().Monotonic() + kReplyLimit;
  int waiting = port.InBufferCount();
  while (waiting >= 0 && TheClock().Monotonic() < limit) {
    port.WaitForInput(waiting + 1, std::min(limit, TheClock().Monotonic() + kQuietGap));
    const int now = port.InBufferCount();
    if (now == waiting) break;
    waiting = now;
  }
}

// The write's items into the transfer buffer, as the line carries them
// (0 for any of the count that the caller did not give).
void PutItems(int count, std::span<const int32_t> items) {
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), std::size(PlcData) - 1);
  const size_t given = std::min(n, items.size());
  std::copy_n(items.begin(), given, PlcData + 1);
  std::fill(PlcData + 1 + given, PlcData + 1 + n, 0);
}

// The read's items decoded from its reply (every one kMissingItem without a
// clean reply) into the transfer buffer, and from there into the result.
void TakeItems(int count, TransactionResult& r) {
  KPLCss(1, count, PlcData, r.reply);
  r.count = count >= 1 && count <= kMaxItems ? count : 0;
  std::copy_n(PlcData + 1, r.count, r.items.begin());
}

}  // namespace

TransactionResult QX09PLC::Read(int reg, int count) { return opokaaa(kReadCommand, count, reg); }

TransactionResult QX09PLC::Write(int reg, std::span<const int32_t> items) {
  return opokaaa(kWriteCommand, static_cast<int>(items.size()), reg, items);
}

TransactionResult QX09PLC::opokaaa(int command, int count, int reg,
                                   std::span<const int32_t> items) {
  TransactionResult r;
  if (command != kWriteCommand && command != kReadCommand) return r;
  if (command == kWriteCommand) PutItems(count, items);
  if (transactionOpen_) {
    // Asked for by a handler that ran inside another transaction's wait:
    // never sent in the middle of it. A read decodes as if no reply came.
    Fail(r, ReplyOutcome::Rejected, "not sent: another transaction is in progress",
         &Counters().Rejected);
  } else {
    transactionOpen_ = true;
    struct Close {
      bool& open;
      ~Close() { open = false; }
    } close{transactionOpen_};
    // After a reply wait ran out, the full guard time passes (from now)
    // before the next frame; other handlers run meanwhile. A program that is
    // ending waits no more (and sends nothing, below).
    if (!StopRequested() && Within(TimeOfDay(), PlcLastTimeout, kGuardAfterTimeout)) {
      const float t = TimeOfDay();
      while (Within(TimeOfDay(), t, kGuardAfterTimeout)) ui::EventLoop::Get().DoEvents();
    }
    std::string data;
    if (command == kWriteCommand) KPLCss(0, count, PlcData, data);
    PLCPPPb2(command == kWriteCommand ? "61" : "51", reg, count, data, r);
  }
  if (command == kReadCommand) TakeItems(count, r);
  return r;
}

void QX09PLC::Fail(TransactionResult& r, ReplyOutcome outcome, std::string error,
                   int32_t* counter) {
  r.failed = true;
  r.reply.clear();
  r.report.outcome = outcome;
  r.report.error = std::move(error);
  if (counter) ++*counter;
  last_ = r.report;
}

void QX09PLC::PLCPPPb2(std::string_view command, int reg, int count, const std::string& data,
                       TransactionResult& r) {
  TransactionReport& report = r.report;
  LinkCounters& counters = Counters();
  // Nothing is sent for a request the PLC cannot take; a read then decodes
  // as if no reply came.
  RequestError bad = CheckRequest(command, reg, count);
  if (bad != RequestError::None)
    return Fail(r, ReplyOutcome::Rejected, RequestErrorText(bad), &counters.Rejected);
  // The program is ending (an interrupt, its time limit): no new request
  // goes out, so a tick of requests on a silent line cannot hold the end
  // back by a reply wait each. A read decodes as if no reply came.
  if (StopRequested())
    return Fail(r, ReplyOutcome::NoPort, "not sent: the program is ending", nullptr);
  // Frame and expected reply length.
  const std::string frame = RequestFrame(command, reg, count, data);
  const int expected = ExpectedReplyLength(command, count);
  report.expected = expected;
  SerialPort* port = MSComm1.get();
  if (!port) return Fail(r, ReplyOutcome::NoPort, "no serial port", &counters.PortErrors);
  auto failed = [&] {
    r.failed = true;
    if (report.error.empty()) report.error = port->LastError();
  };
  // Take everything waiting; send.
  if (!port->SetInputLen(0)) failed();
  if (lineSuspect_ || port->InBufferCount() > 0) {
    LetLineFallQuiet(*port);
    bool ok = true;
    const std::string stale = port->Input(ok);
    if (!stale.empty()) {
      RecordFrame('<', stale);
      counters.Discarded += static_cast<int32_t>(stale.size());
    }
  }
  const bool sent = port->Output(frame);
  if (sent) {
    counters.Transactions++;
    RecordFrame('>', frame);
  } else {
    failed();
  }
  // Reply wait. The decision is the station's: time of day in single
  // precision, absolute difference over 0.35 s; between the checks the
  // event loop runs the operator's input (clicks, keys, and the repaint of
  // what they changed; the other timers wait for the tick's own yields, as
  // they always did), and the port blocks until the reply is complete or
  // the limit is near (with windows, a few milliseconds at a time). A reply
  // that is complete when the wait looks again is taken as complete, even
  // when a handler that ran meanwhile (a message box) held the wait past
  // the limit.
  const float t0 = TimeOfDay();
  // The port blocks until the limit, or until midnight, where the absolute
  // difference of the times of day ends the wait at once.
  const double mono0 = TheClock().Monotonic();
  double deadline = std::min(mono0 + kReplyLimit + 0.0005, mono0 + (86400.0 - t0) + 0.0005);
  bool timedOut = false;
  // A handler that ran in the wait may have closed the port or loaded the
  // window again (a new port): the wait ends as on a failing port.
  const uint64_t generation = portGeneration_;
  auto portGone = [&] { return portGeneration_ != generation || MSComm1.get() != port; };
  for (;;) {
    const int waiting = port->InBufferCount();
    if (waiting < 0) {  // a failing port ends the wait at once
      failed();
      break;
    }
    if (waiting >= expected) break;
    const float now = TimeOfDay();
    if (!Within(now, t0, kReplyLimit)) {
      PlcLastTimeout = now;
      timedOut = true;
      break;
    }
    ui::EventLoop::Get().YieldToInputThenBlock(deadline, [&](double until) {
      if (!portGone()) port->WaitForInput(expected, until);
    });
    if (portGone()) break;
    // The time of day moves in steps (about 8 ms late in the day): past the
    // deadline, wait on in short steps until it, too, has run out.
    if (TheClock().Monotonic() >= deadline) deadline = TheClock().Monotonic() + 0.001;
  }
  if (portGone())
    return Fail(r, ReplyOutcome::NoPort, "the port was closed during the reply wait",
                &counters.PortErrors);
  // Take what is waiting, trimmed of spaces; only a well-formed reply
  // is kept for decoding.
  bool ok = true;
  std::string raw = port->Input(ok);
  if (!ok) failed();
  if (sent || !raw.empty()) RecordFrame('<', raw);
  r.reply = TrimSpaces(raw);
  report.frameOk = ValidReply(r.reply, command, expected);
  if (!report.frameOk) r.reply.clear();
  lineSuspect_ = !raw.empty() && (!report.frameOk || static_cast<int>(raw.size()) > expected);

  report.received = static_cast<int>(raw.size());
  if (report.received >= expected) {
    report.outcome = ReplyOutcome::Complete;
    if (!report.frameOk) counters.BadChecksums++;
  } else if (r.failed && !timedOut) {
    report.outcome = ReplyOutcome::NoPort;
  } else {
    report.outcome = raw.empty() ? ReplyOutcome::NoReply : ReplyOutcome::ShortReply;
  }
  if (timedOut) {
    counters.Timeouts++;
    if (report.outcome == ReplyOutcome::NoReply) counters.NoReplies++;
    if (report.outcome == ReplyOutcome::ShortReply) counters.ShortReplies++;
  }
  if (r.failed) counters.PortErrors++;
  last_ = report;
  WatchLink(report.frameOk);
}

}  // namespace dp::plc
