// The machine's state as one JSON object, for a scenario's `dump`, the
// simulator's console and the demo's operator-hands panel.
#include <cmath>
#include <nlohmann/json.hpp>

#include "sim/machine.h"

namespace dp::sim {

namespace {

using Json = nlohmann::ordered_json;

// Grams and seconds without the float noise of the integration.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }

}  // namespace

std::string Machine::StateJson(double t) {
  AdvanceTo(t);
  Json j;
  j["time"] = Round6(now_);
  j["port"] = port_ ? Json(*port_) : Json("none");
  j["fault"] = fault_.Text();

  Json balances = Json::object();
  for (int b : {kVesselBalance, kDyeBoxBalance}) {
    const Balance& bal = BalanceOf(b);
    Json bj;
    bj["gross"] = Round6(Gross(b));
    bj["zero"] = Round6(bal.Zero());
    bj["shown"] = Round6(std::round(Shown(b, now_) / bal.Rating().digit) * bal.Rating().digit);
    bj["settled"] = bal.Settled(now_);
    bj["overloaded"] = Gross(b) > bal.Rating().capacity + 9 * bal.Rating().digit;
    bj["capacity"] = bal.Rating().capacity;
    bj["step"] = bal.Rating().digit;
    bj["pan"] = Round6(pan_[static_cast<size_t>(b)]);
    bj["settle"] = bal.SettleSeconds();
    bj["noise"] = bal.Noise();
    bj["unstable"] = bal.Unstable();
    bj["zeroKeys"] = bal.ZeroPresses();
    bj["calibrations"] = bal.Calibrations();
    bj["plusOneKeys"] = bal.PlusOnePresses();
    balances[std::to_string(b)] = std::move(bj);
  }
  j["balances"] = std::move(balances);

  if (vessel_) {
    j["vessel"] = {{"tare", Round6(vessel_->tare)},   {"water", Round6(vessel_->water)},
                   {"stock", Round6(vessel_->stock)}, {"dye", Round6(vessel_->dye)},
                   {"weight", Round6(vessel_->Weight())}};
  } else {
    j["vessel"] = nullptr;
  }
  j["dyebox"] = dyebox_ ? Json(Round6(*dyebox_)) : Json(nullptr);

  Json outs = Json::object();
  for (int c = 1; c <= TimedOutputs::kCount; ++c) {
    Json o;
    o["on"] = outputs_.On(c, now_);
    o["remaining"] = Round6(outputs_.Remaining(c, now_));
    o["shots"] = outputs_.Shots(c);
    if (TimedOutputs::IsWater(c)) {
      const WaterValve& v = outputs_.Valve(c);
      o["flow"] = v.flow;
      o["scatter"] = v.scatter;
      o["delay"] = v.delay;
      o["drip"] = v.drip ? Json(*v.drip) : Json("auto");
      o["lastRate"] = Round6(outputs_.LastRate(c));
      o["delivered"] = Round6(delivered_[static_cast<size_t>(c)]);
    }
    outs[std::to_string(c)] = std::move(o);
  }
  j["outputs"] = std::move(outs);

  Json hands = Json::array();
  for (const Hands::Stream& s : hands_.Streams()) {
    if (s.end <= now_) continue;
    Json h;
    h["kind"] = s.kind == Hands::Stream::Kind::Pour ? "pour" : "transfer";
    h["grams"] = s.grams;
    h["rate"] = s.rate;
    if (s.kind == Hands::Stream::Kind::Transfer) h["loss"] = s.loss;
    h["left"] = Round6(s.end - now_);
    hands.push_back(std::move(h));
  }
  j["hands"] = std::move(hands);

  j["stop"] = stop_;
  Json axes = Json::array();
  for (int a = 0; a < kAxes; ++a) {
    const int r = kAxisReport + 6 * a;
    axes.push_back({{"running", regs_.Item(r)}, {"state", regs_.Item(r + 2)}, {"position", regs_.Item(r + 4)}});
  }
  j["axes"] = std::move(axes);

  Json signals = Json::object();
  for (size_t k = 0; k < kSignalChannels.size(); ++k) {
    const SignalPattern p = PatternOf(k, signals_[k].at);
    Json s;
    s["duration"] = p.duration;
    s["sound"] = p.sound;
    s["pause"] = p.pause;
    s["patterns"] = signals_[k].patterns;
    s["sounding"] = Sounding(static_cast<int>(k), now_);
    Json history = Json::array();
    for (const SignalPattern& h : signals_[k].history)
      history.push_back({{"at", Round6(h.at)}, {"duration", h.duration}, {"sound", h.sound}, {"pause", h.pause}});
    s["history"] = std::move(history);
    signals[std::to_string(kSignalChannels[k])] = std::move(s);
  }
  j["alarm"] = signals[std::to_string(kSignalChannels[2])];
  j["signals"] = std::move(signals);

  j["stirrer"] = {{"fast", regs_.Item(1602)},
                  {"settings", {regs_.Item(1604), regs_.Item(1606), regs_.Item(1608)}},
                  {"stirTime", regs_.Item(7000) / 10.0},
                  {"stopTime", regs_.Item(7002) / 10.0},
                  {"rate", regs_.Item(7004)},
                  {"fastRate", regs_.Item(7006)},
                  {"acceleration", regs_.Item(7008) / 100.0}};
  Json regs = Json::object();
  for (int r : {300, 302, 310, 1000, 1600}) regs[std::to_string(r)] = regs_.Item(r);
  j["registers"] = std::move(regs);

  j["frames"] = {{"received", frames_.received},        {"answered", frames_.answered},
                 {"refused", frames_.refused},          {"badChecksum", frames_.badChecksum},
                 {"malformed", frames_.malformed},      {"otherStation", frames_.otherStation},
                 {"ignored", frames_.ignored}};
  Json writes = Json::object();
  for (const auto& [reg, n] : writeCount_) writes[std::to_string(reg)] = {{"count", n}, {"last", lastWrite_.at(reg)}};
  j["writes"] = std::move(writes);
  return j.dump();
}

}  // namespace dp::sim
