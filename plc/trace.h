// What the PLC line did, for a field engineer: an optional frame trace (one
// line per frame sent or reply taken), counters of the transactions and their
// failures, and a ring of the last frames for fault dumps.
//
// Trace line: time of day in seconds with three decimals, a space, ">" sent or
// "<" received, a space, the characters with control characters by name:
//   43200.125 > <STX>00511D6030<ETX>07
// A reply that arrived in pieces is one line, as the transaction took it; an
// empty one (no reply) is a line with nothing after the "<".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dp::plc {

// ---- Trace -------------------------------------------------------------------
using TraceSink = std::function<void(std::string_view line)>;
// Installs the sink every trace line goes to; an empty one ends the trace.
void SetTraceSink(TraceSink sink);
bool TraceOn();
// A sink that appends lines to a file (flushed line by line, so a trace
// survives a crash). False with a message when the file cannot be opened.
bool OpenTraceFile(const std::string& path, std::string& error);
// Ends the trace (closes a trace file).
void CloseTrace();

// The characters of a frame, control characters written as <STX>, <ETX>,
// <CR>, ..., characters from 127 up as <7F>, <80> ...
std::string PrintableFrame(std::string_view chars);
// One trace line (without line end).
// (The link stamps its frames with the single-precision time of day; the
// simulator's thread with the wall clock's.)
std::string TraceLine(double timeOfDay, char direction, std::string_view chars);

// ---- Counters and the frame ring ----------------------------------------------
struct LinkCounters {
  int32_t Transactions = 0;  // frames sent
  int32_t Rejected = 0;      // requests refused before sending (register, count)
  int32_t Timeouts = 0;      // reply waits that ran out
  int32_t NoReplies = 0;     // ... with nothing received
  int32_t ShortReplies = 0;  // ... with part of a reply
  int32_t BadChecksums = 0;  // complete replies refused: STX, command, ETX or checksum
                             // wrong, or a status or item character not a digit
  int32_t Discarded = 0;     // stale characters taken off the line before a request
  int32_t PortErrors = 0;    // transactions in which a port operation failed
};
LinkCounters& Counters();

inline constexpr int kFrameRingSize = 32;
// The last frames as trace lines, oldest first (element kFrameRingSize - 1 is
// the newest; empty until that many frames passed).
const std::string* FrameRing();
// Records a frame in the ring (and the trace when on), stamped now.
void RecordFrame(char direction, std::string_view chars);
// Counters and ring as text, for a fault dump.
std::string FaultDump();
// Zeroes the counters and empties the ring (scenario start, tests).
void ResetLinkRecord();

}  // namespace dp::plc
