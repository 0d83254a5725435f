// The operator's hands: stock poured into the vessel at a steady rate, and
// dye tipped from the dye box on balance 6 into the vessel on balance 5, of
// which a part may be lost on the way (it leaves the box but never reaches
// the vessel).
#pragma once

#include <vector>

namespace dp::sim {

struct HandFlows {
  double stock = 0;   // g into the vessel
  double dyeOut = 0;  // g out of the dye box
  double dyeIn = 0;   // g into the vessel
};

class Hands {
 public:
  struct Stream {
    enum class Kind { Pour, Transfer } kind = Kind::Pour;
    double start = 0, end = 0;
    double rate = 0;     // g/s leaving the source
    double arrives = 1;  // fraction that reaches the vessel
    double grams = 0;    // as asked
    double loss = 0;
  };

  void Pour(double t, double grams, double rate);
  void Transfer(double t, double grams, double rate, double loss);
  // The operator stops: the streams of that kind end at t.
  void StopPours(double t);
  void StopTransfers(double t);
  HandFlows Between(double a, double b) const;
  void Prune(double t);
  const std::vector<Stream>& Streams() const { return streams_; }

 private:
  void Start(Stream::Kind kind, double t, double grams, double rate, double loss);
  void Stop(Stream::Kind kind, double t);
  std::vector<Stream> streams_;
};

}  // namespace dp::sim
