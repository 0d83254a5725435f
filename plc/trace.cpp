// Frame trace, link counters and the ring of the last frames.
#include <cstdio>
#include <memory>
#include <utility>

#include "core/clock.h"
#include "core/registry.h"
#include "plc/link_watch.h"
#include "plc/trace.h"

namespace dp::plc {

namespace {

constexpr const char* kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Built on first call, so it is usable during static initialisation of other units. An empty
// function here is what "trace off" means.
TraceSink& Sink() {
  static TraceSink sink;
  return sink;
}

struct TraceFile {
  std::FILE* f = nullptr;
  ~TraceFile() {
    if (f) std::fclose(f);
  }
};
// Owns the open file. The file sink holds only the raw pointer, so a sink must be replaced or
// emptied before it could write to a file closed here.
std::unique_ptr<TraceFile>& File() {
  static std::unique_ptr<TraceFile> file;
  return file;
}

std::string ring[kFrameRingSize];
LinkCounters counters;

// Runs before main. The counters and the ring are defined above it, so within this unit they are
// already initialised when it names them to the registry.
struct Registration {
  Registration() {
    Registry& r = Registry::Global();
    r.Scalar("PlcLink.Transactions", counters.Transactions);
    r.Scalar("PlcLink.Rejected", counters.Rejected);
    r.Scalar("PlcLink.Timeouts", counters.Timeouts);
    r.Scalar("PlcLink.NoReplies", counters.NoReplies);
    r.Scalar("PlcLink.ShortReplies", counters.ShortReplies);
    r.Scalar("PlcLink.BadChecksums", counters.BadChecksums);
    r.Scalar("PlcLink.PortErrors", counters.PortErrors);
    r.Scalar("PlcLink.Discarded", counters.Discarded);
    r.Array("PlcLink.Frames", ring);
  }
};
const Registration registration;

}  // namespace

void SetTraceSink(TraceSink sink) {
  File().reset();
  Sink() = std::move(sink);
}

bool TraceOn() { return static_cast<bool>(Sink()); }

// When the open fails, a trace already running goes on unchanged, since sink and file are replaced
// only after it succeeds.
bool OpenTraceFile(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    error = "cannot open the trace file " + path;
    return false;
  }
  auto file = std::make_unique<TraceFile>();
  file->f = f;
  Sink() = [f](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
  };
  // Closes the previous trace file, if one was open. The new sink is already installed, so no line
  // can reach the closed file.
  File() = std::move(file);
  return true;
}

void CloseTrace() {
  // Emptied before the file closes, for the sink writes through its pointer.
  Sink() = nullptr;
  File().reset();
}

std::string PrintableFrame(std::string_view chars) {
  std::string out;
  out.reserve(chars.size() + 12);
  for (char ch : chars) {
    // Where char is signed, bytes from 0x80 up would be negative, pass the test below 32 and index
    // outside the name table.
    auto c = static_cast<unsigned char>(ch);
    if (c < 32) {
      out += '<';
      out += kControlNames[c];
      out += '>';
    } else if (c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string TraceLine(double timeOfDay, char direction, std::string_view chars) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f %c ", timeOfDay, direction);
  return stamp + PrintableFrame(chars);
}

LinkCounters& Counters() { return counters; }

const std::string* FrameRing() { return ring; }

void RecordFrame(char direction, std::string_view chars) {
  std::string line = TraceLine(TimeOfDay(), direction, chars);
  // The sink must see the line before it is moved into the ring below.
  if (Sink()) Sink()(line);
  for (int i = 0; i + 1 < kFrameRingSize; ++i) ring[i] = std::move(ring[i + 1]);
  ring[kFrameRingSize - 1] = std::move(line);
}

std::string FaultDump() {
  char buf[256];
  // The fixed text is 103 characters and eight 32-bit numbers take at most 11 each, 191 in all, so
  // 256 is enough.
  std::snprintf(buf, sizeof buf,
                "transactions %d, rejected %d, time-outs %d (no reply %d, short %d), "
                "bad frames %d, stale characters %d, port errors %d\n",
                counters.Transactions, counters.Rejected, counters.Timeouts, counters.NoReplies,
                counters.ShortReplies, counters.BadChecksums, counters.Discarded,
                counters.PortErrors);
  std::string out = buf;
  for (const auto& line : ring)
    if (!line.empty()) out += line + "\n";
  return out;
}

void ResetLinkRecord() {
  // Assigned in place, so references handed out by Counters() stay valid. The trace sink is left
  // as it is.
  counters = LinkCounters{};
  ResetLinkWatch();
  for (auto& line : ring) line.clear();
}

}  // namespace dp::plc
