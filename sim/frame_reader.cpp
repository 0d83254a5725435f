// Character-by-character assembly of request frames.
#include "sim/frame_reader.h"
#include "sim/frame_text.h"

namespace dp::sim {

void FrameReader::Clear() {
  dropped_ += frame_.size();
  frame_.clear();
  sumLeft_ = -1;
}

std::optional<std::string> FrameReader::Push(char c, double t) {
  if (!frame_.empty() && t - last_ > kGapSeconds) Clear();
  last_ = t;
  if (c == kStx) {
    Clear();
    frame_ = c;
    return std::nullopt;
  }
  if (frame_.empty()) {
    ++dropped_;
    return std::nullopt;
  }
  frame_ += c;
  // Before ETX, sumLeft_ is -1 and the length is limited; after it, two more characters complete
  // the frame, whatever they are, except that STX starts over.
  if (sumLeft_ < 0) {
    if (c == kEtx)
      sumLeft_ = 2;
    else if (frame_.size() > kLongest)
      Clear();
    return std::nullopt;
  }
  if (--sumLeft_ > 0) return std::nullopt;
  std::string done;
  // Swapped out rather than cleared, so a completed frame is not counted as dropped.
  done.swap(frame_);
  sumLeft_ = -1;
  return done;
}

}  // namespace dp::sim
