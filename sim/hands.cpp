// Streams poured by hand.
#include <algorithm>

#include "sim/hands.h"

namespace dp::sim {

namespace {

// Length of time the two intervals share, 0 when they are apart.
double Overlap(double a, double b, double from, double to) {
  return std::max(0.0, std::min(b, to) - std::max(a, from));
}

}  // namespace

void Hands::Start(Stream::Kind kind, double t, double grams, double rate, double loss) {
  Stream s;
  s.kind = kind;
  s.start = t;
  // 30 g at 10 g/s started at 2 s ends at 5 s, so the rate must not be 0.
  s.end = t + grams / rate;
  s.rate = rate;
  s.grams = grams;
  s.loss = loss;
  // Losing 5 g of 50 g gives 0.9. Without a loss the default of 1 stays and nothing is divided by
  // grams.
  if (loss != 0) s.arrives = (grams - loss) / grams;
  streams_.push_back(s);
}

void Hands::Pour(double t, double grams, double rate) {
  Start(Stream::Kind::Pour, t, grams, rate, 0);
}

void Hands::Transfer(double t, double grams, double rate, double loss) {
  Start(Stream::Kind::Transfer, t, grams, rate, loss);
}

void Hands::Stop(Stream::Kind kind, double t) {
  // A stream that has not begun yet ends at its own start, which leaves it empty rather than
  // ending before it begins.
  for (Stream& s : streams_)
    if (s.kind == kind && s.end > t) s.end = std::max(s.start, t);
}

void Hands::StopPours(double t) { Stop(Stream::Kind::Pour, t); }
void Hands::StopTransfers(double t) { Stop(Stream::Kind::Transfer, t); }

HandFlows Hands::Between(double a, double b) const {
  HandFlows f;
  if (!(b > a)) return f;
  for (const Stream& s : streams_) {
    double g = s.rate * Overlap(a, b, s.start, s.end);
    if (s.kind == Stream::Kind::Pour) {
      f.stock += g;
    } else {
      f.dyeOut += g;
      f.dyeIn += g * s.arrives;
    }
  }
  return f;
}

// Flows up to t must have been taken with Between first, as an erased stream no longer contributes
// to any interval.
void Hands::Prune(double t) {
  streams_.erase(
      std::remove_if(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.end <= t; }),
      streams_.end());
}

}  // namespace dp::sim
