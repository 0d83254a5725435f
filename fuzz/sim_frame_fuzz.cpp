// Fuzz target of the frame decoding on both ends of the line: the simulated
// PLC's receiver assembles arbitrary characters (with pauses) into frames,
// splits and parses each as a request, and every request it accepts is
// rebuilt - by the PLC's frame text and by the PC's own codec - and parsed
// again to the same fields. No character is lost from the receiver's
// account: each one ends in a frame or among the dropped.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plc/frame.h"
#include "sim/frame_reader.h"
#include "sim/frame_text.h"

namespace {

using namespace dp;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckRequest(const std::string& frame) {
  Check(frame.size() >= 4 && frame.front() == sim::kStx && frame[frame.size() - 3] == sim::kEtx);
  std::string body;
  if (sim::SplitFrame(frame, body) != sim::FrameCheck::Ok) return;
  Check(body.size() + 4 == frame.size());
  const sim::Request r = sim::ParseRequest(body);
  if (r.status != sim::kStatusOk) return;
  Check(frame.size() <= sim::FrameReader::kLongest);
  Check(r.reg >= 0 && r.count >= 1 && r.reg + 2 * r.count <= sim::kWordRegisters);
  Check(r.command == "51" ? r.items.empty() : static_cast<int>(r.items.size()) == r.count);

  // Rebuilt and parsed again: the same request.
  const std::string again = sim::RequestFrame(r.command, r.reg, r.count, r.items);
  std::string body2;
  Check(sim::SplitFrame(again, body2) == sim::FrameCheck::Ok);
  const sim::Request r2 = sim::ParseRequest(body2);
  Check(r2.status == sim::kStatusOk && r2.command == r.command && r2.reg == r.reg &&
        r2.count == r.count && r2.items == r.items);

  // The same request from the PC's own codec: the PLC reads the same fields.
  if (r.count > plc::kMaxItems) return;
  int32_t items[101] = {};
  for (int i = 0; i < static_cast<int>(r.items.size()); ++i)
    items[i + 1] = r.items[static_cast<size_t>(i)];
  std::string data;
  if (r.command == "61") plc::KPLCss(0, r.count, items, data);
  const std::string pc = plc::RequestFrame(r.command, r.reg, r.count, data);
  std::string body3;
  Check(sim::SplitFrame(pc, body3) == sim::FrameCheck::Ok);
  const sim::Request r3 = sim::ParseRequest(body3);
  Check(r3.status == sim::kStatusOk && r3.reg == r.reg && r3.count == r.count &&
        r3.items == r.items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::FrameReader reader;
  double t = 0;
  uint64_t pushed = 0, framed = 0;
  for (size_t i = 0; i < size; ++i) {
    // 0xFF is a pause longer than the gap limit, not a character.
    if (data[i] == 0xFF) {
      t += 0.25;
      continue;
    }
    t += 0.001;
    ++pushed;
    if (auto frame = reader.Push(static_cast<char>(data[i]), t)) {
      framed += frame->size();
      CheckRequest(*frame);
    }
  }
  reader.Clear();
  Check(reader.Dropped() + framed == pushed);
  return 0;
}
