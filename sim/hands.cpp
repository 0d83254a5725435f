// Streams poured by hand.
#include "sim/hands.h"

#include <algorithm>
#include <limits>

namespace dp::sim {

namespace {

double Overlap(double a, double b, double from, double to) {
  return std::max(0.0, std::min(b, to) - std::max(a, from));
}

}  // namespace

void Hands::Pour(double t, double grams, double rate) {
  Stream s;
  s.kind = Stream::Kind::Pour;
  s.start = t;
  s.end = t + grams / rate;
  s.rate = rate;
  s.grams = grams;
  streams_.push_back(s);
}

void Hands::Transfer(double t, double grams, double rate, double loss) {
  Stream s;
  s.kind = Stream::Kind::Transfer;
  s.start = t;
  s.end = t + grams / rate;
  s.rate = rate;
  s.grams = grams;
  s.loss = loss;
  s.arrives = (grams - loss) / grams;
  streams_.push_back(s);
}

void Hands::Stop(Stream::Kind kind, double t) {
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

double Hands::NextEvent(double t) const {
  double next = std::numeric_limits<double>::infinity();
  for (const Stream& s : streams_)
    if (s.end > t) next = std::min(next, s.end);
  return next;
}

void Hands::Prune(double t) {
  streams_.erase(std::remove_if(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.end <= t; }),
                 streams_.end());
}

bool Hands::Busy(double t) const {
  return std::any_of(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.end > t; });
}

}  // namespace dp::sim
