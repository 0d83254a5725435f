// The machine's state as one JSON object, for a scenario's `dump` and the
// simulator's console, and the part of it the demo's operator-hands panel
// shows, which that panel reads ten times a second.
#include <cmath>

#include <nlohmann/json.hpp>

#include "sim/machine.h"

namespace dp::sim {

namespace {

using Json = nlohmann::ordered_json;

// Grams and seconds without the float noise of the integration.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }

}  // namespace

// One part of the state each, read at the machine's present time.
struct Machine::StateWriter {
  // Not const, since Machine's BalanceOf has no const form; the const members below can still call
  // it, because constness of the struct doesn't reach through a reference.
  Machine& m;

  // What balance b's display reads, to its last digit.
  double ShownReading(int b) const {
    const double digit = m.BalanceOf(b).Rating().digit;
    // With steps of 0.01 g a load of 123.4567 g is 12345.67 steps, rounds to 12346 and gives
    // 123.46. The product can carry a binary residue, which Round6 takes off.
    return Round6(std::round(m.Shown(b, m.now_) / digit) * digit);
  }

  Json BalanceState(int b) const {
    const Balance& bal = m.BalanceOf(b);
    const double digit = bal.Rating().digit;
    Json bj;
    bj["gross"] = Round6(m.Gross(b));
    bj["zero"] = Round6(bal.Zero());
    bj["shown"] = ShownReading(b);
    bj["settled"] = bal.Settled(m.now_);
    // Goes by the gross load, whatever the zero, and only above capacity plus nine steps: over
    // 3000.09 g on balance 5, over 300.009 g on balance 6.
    bj["overloaded"] = m.Gross(b) > bal.Rating().capacity + 9 * digit;
    bj["capacity"] = bal.Rating().capacity;
    bj["step"] = digit;
    bj["pan"] = Round6(m.pan_[static_cast<size_t>(b)]);
    bj["settle"] = bal.SettleSeconds();
    bj["noise"] = bal.Noise();
    bj["unstable"] = bal.Unstable();
    bj["zeroKeys"] = bal.ZeroPresses();
    bj["calibrations"] = bal.Calibrations();
    bj["plusOneKeys"] = bal.PlusOnePresses();
    return bj;
  }

  Json Balances() const {
    Json balances = Json::object();
    for (int b : {kVesselBalance, kDyeBoxBalance}) balances[std::to_string(b)] = BalanceState(b);
    return balances;
  }

  Json VesselOnBalance() const {
    if (!m.vessel_) return nullptr;
    const Vessel& v = *m.vessel_;
    // A list of pairs that each start with a string becomes an object in nlohmann::json and not an
    // array.
    return {{"tare", Round6(v.tare)},
            {"water", Round6(v.water)},
            {"stock", Round6(v.stock)},
            {"dye", Round6(v.dye)},
            {"weight", Round6(v.Weight())}};
  }

  // Both branches are made Json so that the conditional has one type. A missing box is null, which
  // a reader can tell from a box of 0 g.
  Json DyeBox() const { return m.dyebox_ ? Json(Round6(*m.dyebox_)) : Json(nullptr); }

  Json OutputState(int c) const {
    const TimedOutputs& outs = m.outputs_;
    Json o;
    o["on"] = outs.On(c, m.now_);
    o["remaining"] = Round6(outs.Remaining(c, m.now_));
    o["shots"] = outs.Shots(c);
    // Valve settings are read for water valves only; other outputs end with on, remaining and
    // shots, so a reader must not expect flow there.
    if (TimedOutputs::IsWater(c)) {
      const WaterValve& v = outs.Valve(c);
      o["flow"] = v.flow;
      o["scatter"] = v.scatter;
      o["delay"] = v.delay;
      o["drip"] = v.drip ? Json(*v.drip) : Json("auto");
      o["drift"] = {{"amplitude", v.driftAmplitude},
                    {"period", v.driftPeriodHours},
                    {"phase", v.driftPhaseHours}};
      // The flow a shot opening now would have before its scatter.
      o["driftedFlow"] = Round6(v.flow * v.DriftFactor(m.SecondsOfDay(m.now_)));
      o["lastRate"] = Round6(outs.LastRate(c));
      o["delivered"] = Round6(m.delivered_[static_cast<size_t>(c)]);
    }
    return o;
  }

  Json Outputs() const {
    Json outs = Json::object();
    for (int c = 1; c <= TimedOutputs::kCount; ++c) outs[std::to_string(c)] = OutputState(c);
    return outs;
  }

  // The pours and transfers still running.
  Json Streams() const {
    Json hands = Json::array();
    for (const Hands::Stream& s : m.hands_.Streams()) {
      // A stream past its end can still be in the list, so it is passed over here; the time left
      // is thus above 0, before rounding, for each one listed.
      if (s.end <= m.now_) continue;
      const bool transfer = s.kind == Hands::Stream::Kind::Transfer;
      Json h;
      h["kind"] = transfer ? "transfer" : "pour";
      h["grams"] = s.grams;
      h["rate"] = s.rate;
      if (transfer) h["loss"] = s.loss;
      h["left"] = Round6(s.end - m.now_);
      hands.push_back(std::move(h));
    }
    return hands;
  }

  Json Axes() const {
    Json axes = Json::array();
    for (int a = 0; a < kAxes; ++a) {
      // The array starts at 0 while the axis command counts from 1: the third entry, a = 2, is
      // axis 3 and reads registers 220, 222 and 224.
      const int r = kAxisReport + 6 * a;
      axes.push_back({{"running", m.regs_.Item(r)},
                      {"state", m.regs_.Item(r + 2)},
                      {"position", m.regs_.Item(r + 4)}});
    }
    return axes;
  }

  Json SignalState(size_t k) const {
    const SignalWrite& w = m.signals_[k];
    // Duration, sound and pause come from the registers as they stand now, not from the history. A
    // channel not yet written has -1e300 as its time, but that stamp is not put out here.
    const SignalPattern p = m.PatternOf(k, w.at);
    Json s;
    s["duration"] = p.duration;
    s["sound"] = p.sound;
    s["pause"] = p.pause;
    s["patterns"] = w.patterns;
    s["sounding"] = m.Sounding(static_cast<int>(k), m.now_);
    Json history = Json::array();
    for (const SignalPattern& h : w.history) {
      history.push_back(
          {{"at", Round6(h.at)}, {"duration", h.duration}, {"sound", h.sound}, {"pause", h.pause}});
    }
    s["history"] = std::move(history);
    return s;
  }

  // Signal channels by register.
  Json Signals() const {
    Json signals = Json::object();
    for (size_t k = 0; k < kSignalChannels.size(); ++k)
      signals[std::to_string(kSignalChannels[k])] = SignalState(k);
    return signals;
  }

  Json Stirrer() const {
    const RegisterFile& r = m.regs_;
    // The two time registers are divided by 10 and the acceleration by 100: 25 in 7000 is given as
    // 2.5, and 150 in 7008 as 1.5. The double divisors keep the fraction that integer division
    // would drop.
    return {{"fast", r.Item(1602)},
            {"settings", {r.Item(1604), r.Item(1606), r.Item(1608)}},
            {"stirTime", r.Item(7000) / 10.0},
            {"stopTime", r.Item(7002) / 10.0},
            {"rate", r.Item(7004)},
            {"fastRate", r.Item(7006)},
            {"acceleration", r.Item(7008) / 100.0}};
  }

  // The status registers kept as written.
  Json Registers() const {
    Json regs = Json::object();
    for (int r : {300, 302, 310, 1000, 1600}) regs[std::to_string(r)] = m.regs_.Item(r);
    return regs;
  }

  Json Frames() const {
    const FrameCounts& f = m.frames_;
    return {{"received", f.received},   {"answered", f.answered},
            {"refused", f.refused},     {"badChecksum", f.badChecksum},
            {"malformed", f.malformed}, {"otherStation", f.otherStation},
            {"ignored", f.ignored}};
  }

  // What the program wrote, per register: how often, and the last value.
  Json Writes() const {
    Json writes = Json::object();
    // at() throws when a register has a count but no last value, so code that counts a write must
    // also record it in lastWrite_.
    for (const auto& [reg, n] : m.writeCount_)
      writes[std::to_string(reg)] = {{"count", n}, {"last", m.lastWrite_.at(reg)}};
    return writes;
  }
};

std::string Machine::StateJson(double t) {
  // Moves the machine on before anything is read, so all parts describe one moment, now_. For an
  // earlier t nothing moves and the state is the present one, as "time" then tells.
  AdvanceTo(t);
  const StateWriter w{*this};
  Json j;
  j["time"] = Round6(now_);
  j["port"] = port_ ? Json(*port_) : Json("none");
  j["fault"] = fault_.Text();
  j["seed"] = seed_ ? Json(*seed_) : Json(nullptr);
  j["timeOfDay"] = Round6(SecondsOfDay(now_));
  j["balances"] = w.Balances();
  j["vessel"] = w.VesselOnBalance();
  j["dyebox"] = w.DyeBox();
  j["outputs"] = w.Outputs();
  j["hands"] = w.Streams();
  j["stop"] = stop_;
  j["axes"] = w.Axes();
  Json signals = w.Signals();
  // Copied before the move below, which leaves signals without its channels.
  j["alarm"] = signals[std::to_string(kSignalChannels[2])];  // channel 3 is the alarm
  j["signals"] = std::move(signals);
  j["stirrer"] = w.Stirrer();
  j["registers"] = w.Registers();
  j["frames"] = w.Frames();
  j["writes"] = w.Writes();
  return j.dump();
}

// Uses the same writers as StateJson, which keeps names and values equal in both: change a field
// there and the panel changes with it. Balances are cut down to the reading and outputs to the
// water valves.
std::string Machine::PanelJson(double t) {
  AdvanceTo(t);
  const StateWriter w{*this};
  Json j;
  j["fault"] = fault_.Text();
  Json balances = Json::object();
  for (int b : {kVesselBalance, kDyeBoxBalance})
    balances[std::to_string(b)] = {{"shown", w.ShownReading(b)}};
  j["balances"] = std::move(balances);
  j["vessel"] = w.VesselOnBalance();
  j["dyebox"] = w.DyeBox();
  Json outputs = Json::object();
  for (int c = 1; c <= TimedOutputs::kCount; ++c)
    if (TimedOutputs::IsWater(c)) outputs[std::to_string(c)] = w.OutputState(c);
  j["outputs"] = std::move(outputs);
  j["hands"] = w.Streams();
  j["stop"] = stop_;
  j["alarm"] = w.SignalState(size_t{2});  // channel 3 is the alarm
  return j.dump();
}

}  // namespace dp::sim
