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

}  // namespace

void QX09PLC::opokaaa(int command, int count, int reg) {
  std::string text;
  int16_t errorFlag = 0;
  opokaaa(command, count, reg, text, errorFlag);
}

void QX09PLC::opokaaa(int command, int count, int reg, std::string& text, int16_t& errorFlag) {
  if (command != 61 && command != 51) return;
  if (transactionOpen_) {
    // Asked for by a handler that ran inside another transaction's wait:
    // never sent in the middle of it. A read decodes as if no reply came.
    RefuseNested(text, errorFlag);
    if (command == 51) KPLCss(1, count, PlcData, text);
    return;
  }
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
  if (command == 61) {
    // Encode PlcData[1..count] and write.
    KPLCss(0, count, PlcData, text);
    PLCPPPb2("61", reg, count, text, errorFlag);
  } else {
    // Read, then decode the reply into PlcData[1..count].
    PLCPPPb2("51", reg, count, text, errorFlag);
    KPLCss(1, count, PlcData, text);
  }
}

void QX09PLC::RefuseNested(std::string& text, int16_t& errorFlag) {
  errorFlag = 1;
  text.clear();
  TransactionReport report;
  report.outcome = ReplyOutcome::Rejected;
  report.error = "not sent: another transaction is in progress";
  Counters().Rejected++;
  last_ = report;
}

void QX09PLC::PLCPPPb2(const std::string& command, int reg, int count, std::string& text,
                       int16_t& errorFlag) {
  TransactionReport report;
  LinkCounters& counters = Counters();
  errorFlag = 0;
  // Nothing is sent for a request the PLC cannot take; a read then decodes
  // as if no reply came.
  RequestError bad = CheckRequest(command, reg, count);
  if (bad != RequestError::None) {
    errorFlag = 1;
    text.clear();
    report.outcome = ReplyOutcome::Rejected;
    report.error = RequestErrorText(bad);
    counters.Rejected++;
    last_ = report;
    return;
  }
  // The program is ending (an interrupt, its time limit): no new request
  // goes out, so a tick of requests on a silent line cannot hold the end
  // back by a reply wait each. A read decodes as if no reply came.
  if (StopRequested()) {
    errorFlag = 1;
    text.clear();
    report.outcome = ReplyOutcome::NoPort;
    report.error = "not sent: the program is ending";
    last_ = report;
    return;
  }
  // Frame and expected reply length.
  const std::string frame = RequestFrame(command, reg, count, command == "61" ? text : "");
  const int expected = ExpectedReplyLength(command, count);
  report.expected = expected;
  SerialPort* port = MSComm1.get();
  if (!port) {
    errorFlag = 1;
    text.clear();
    report.outcome = ReplyOutcome::NoPort;
    report.error = "no serial port";
    counters.PortErrors++;
    last_ = report;
    return;
  }
  auto failed = [&] {
    errorFlag = 1;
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
  if (portGone()) {
    errorFlag = 1;
    text.clear();
    report.outcome = ReplyOutcome::NoPort;
    report.error = "the port was closed during the reply wait";
    counters.PortErrors++;
    last_ = report;
    return;
  }
  // Take what is waiting, trimmed of spaces; only a well-formed reply
  // is kept for decoding.
  bool ok = true;
  std::string raw = port->Input(ok);
  if (!ok) failed();
  if (sent || !raw.empty()) RecordFrame('<', raw);
  text = TrimSpaces(raw);
  report.frameOk = ValidReply(text, command, expected);
  if (!report.frameOk) text.clear();
  lineSuspect_ = !raw.empty() && (!report.frameOk || static_cast<int>(raw.size()) > expected);

  report.received = static_cast<int>(raw.size());
  if (report.received >= expected) {
    report.outcome = ReplyOutcome::Complete;
    if (!report.frameOk) counters.BadChecksums++;
  } else if (errorFlag && !timedOut) {
    report.outcome = ReplyOutcome::NoPort;
  } else {
    report.outcome = raw.empty() ? ReplyOutcome::NoReply : ReplyOutcome::ShortReply;
  }
  if (timedOut) {
    counters.Timeouts++;
    if (report.outcome == ReplyOutcome::NoReply) counters.NoReplies++;
    if (report.outcome == ReplyOutcome::ShortReply) counters.ShortReplies++;
  }
  if (errorFlag) counters.PortErrors++;
  last_ = report;
  WatchLink(report.frameOk);
}

}  // namespace dp::plc
