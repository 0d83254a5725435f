// The `machine ...` commands: the operator's hands, flows, faults and forced
// register values, as a scenario or the simulator's own console gives them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "sim/machine.h"

namespace dp::sim {

using Words = std::vector<std::string>;

// Runs one command against one Machine: Run looks the first word up in a table of member
// functions, brings the machine to the command's time and calls the verb. A verb checks its words
// with the helpers below, which set the error text and return false, and changes the machine only
// once its checks have passed, so a refused command changes nothing beyond the passage of time.
class MachineCommands {
 public:
  MachineCommands(Machine& m, const Words& w, std::string& error, double t)
      : m_(m), w_(w), error_(error), t_(t) {}

  bool Run() {
    static const std::map<std::string, bool (MachineCommands::*)()> kVerbs = {
        {"port", &MachineCommands::Port},       {"load", &MachineCommands::Load},
        {"place", &MachineCommands::Place},     {"remove", &MachineCommands::Remove},
        {"pour", &MachineCommands::Pour},       {"transfer", &MachineCommands::Transfer},
        {"flow", &MachineCommands::Flow},       {"noise", &MachineCommands::Noise},
        {"scatter", &MachineCommands::Scatter}, {"unstable", &MachineCommands::Unstable},
        {"stop", &MachineCommands::Stop},       {"axis", &MachineCommands::Axis},
        {"fault", &MachineCommands::FaultCmd},  {"register", &MachineCommands::Register},
        {"settle", &MachineCommands::Settle},   {"delay", &MachineCommands::Delay},
        {"drip", &MachineCommands::Drip},       {"drift", &MachineCommands::Drift},
        {"seed", &MachineCommands::SeedCmd},
    };
    if (w_.empty()) return Fail("no command given");
    auto it = kVerbs.find(w_[0]);
    if (it == kVerbs.end()) {
      std::string known;
      for (const auto& [name, fn] : kVerbs) known += (known.empty() ? "" : ", ") + name;
      error_ = "unknown command '" + w_[0] + "' (known: " + known + ")";
      return false;
    }
    // Water, pours and keys up to now are worked out under the old settings before the verb
    // changes them; done afterwards, a new load or delay would count for time already past. The
    // clock moves even if the verb then refuses its arguments.
    m_.AdvanceTo(t_);
    // AdvanceTo ignores a time earlier than the machine's own, so with the machine at 12 s a
    // command stamped 10 s acts at 12 s, and the hands and balances get no time before what is
    // already integrated.
    t_ = std::max(t_, m_.Now());  // the machine's time never runs back
    return (this->*(it->second))();
  }

 private:
  // Returns false so that a check can set the message and leave in one statement. The verb goes in
  // front, as in "pour: usage: pour GRAMS RATE | pour stop".
  bool Fail(const std::string& what) {
    error_ = w_.empty() ? what : w_[0] + ": " + what;
    return false;
  }
  bool Usage(const char* usage) { return Fail(std::string("usage: ") + usage); }
  bool Arity(size_t n, const char* usage) { return w_.size() == n ? true : Usage(usage); }

  // strtod stops at the first character it can't use, so its end must be the end of the string:
  // "12g" is refused instead of read as 12. It also accepts "inf" and "nan" and turns an overflow
  // such as 1e999 into infinity, which isfinite rejects. The output is written only on success.
  bool Number(size_t i, const char* what, double& out) {
    const std::string& s = w_[i];
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v))
      return Fail("'" + s + "' is not a number of " + what);
    out = v;
    return true;
  }
  bool NonNegative(size_t i, const char* what, double& out) {
    if (!Number(i, what, out)) return false;
    if (out < 0) return Fail("'" + w_[i] + "' " + what + " is negative");
    return true;
  }
  bool Positive(size_t i, const char* what, double& out) {
    if (!Number(i, what, out)) return false;
    if (out <= 0) return Fail("'" + w_[i] + "' " + what + " is not above 0");
    return true;
  }
  // The whole text as a whole number.
  static bool ParseWhole(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
  }
  // Both limits are allowed. A number too large for long long fails already in ParseWhole and is
  // reported as not a whole number rather than as outside the range. Callers narrow the result to
  // 32 bits, so the limits they pass must fit there.
  bool Whole(size_t i, const char* what, long long lo, long long hi, long long& out) {
    const std::string& s = w_[i];
    if (!ParseWhole(s, out)) return Fail("'" + s + "' is not a whole number (" + what + ")");
    if (out < lo || out > hi)
      return Fail(std::string(what) + " " + s + " is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    return true;
  }
  bool OnOff(size_t i, bool& out) {
    if (w_[i] == "on")
      out = true;
    else if (w_[i] == "off")
      out = false;
    else
      return Fail("'" + w_[i] + "' is neither on nor off");
    return true;
  }
  // On success b is 5 or 6, which the verbs rely on: BalanceOf gives balance 5 for every number
  // other than 6, and b also indexes pan_.
  bool BalanceNumber(size_t i, int& b) {
    long long v = 0;
    const std::string& s = w_[i];
    if (!ParseWhole(s, v)) return Fail("'" + s + "' is not a balance number");
    if (v != Machine::kVesselBalance && v != Machine::kDyeBoxBalance)
      return Fail("balance " + s + " is not on this machine (balances 5 and 6 are)");
    b = static_cast<int>(v);
    return true;
  }
  // Inside the class this name hides the WaterValve type, so Drift has to write the type with its
  // namespace.
  bool WaterValve(size_t i, int& c) {
    long long v = 0;
    if (!Whole(i, "output", 1, TimedOutputs::kCount, v)) return false;
    if (!TimedOutputs::IsWater(static_cast<int>(v)))
      return Fail("output " + w_[i] + " is not a water valve (11, 12 and 13 are)");
    c = static_cast<int>(v);
    return true;
  }

  // The vessel or dye box changed by `delta` at once.
  void Stepped(int b, double delta) { m_.StepLoad(b, t_, delta); }

  bool Port() {
    if (!Arity(2, "port N|none")) return false;
    if (w_[1] == "none") {
      m_.port_.reset();
      return true;
    }
    long long k = 0;
    if (!Whole(1, "port number", 1, 255, k)) return false;
    m_.port_ = static_cast<int>(k);
    return true;
  }

  bool Load() {
    if (!Arity(3, "load B GRAMS")) return false;
    int b = 0;
    double g = 0;
    if (!BalanceNumber(1, b) || !Number(2, "grams", g)) return false;
    // Taken before anything is cleared, because the balance is told the change and not the new
    // total: going from 200 g to 120 g it gets -80 g.
    const double before = m_.Gross(b);
    // The whole load: whatever stood there is gone.
    if (b == Machine::kVesselBalance && m_.vessel_) {
      // Pours and transfers both end in the vessel, so both stop before it goes. This vessel is
      // not kept in removedVessel_, so a later place without grams can't bring it back.
      m_.hands_.StopPours(t_);
      m_.hands_.StopTransfers(t_);
      m_.vessel_.reset();
    }
    if (b == Machine::kDyeBoxBalance && m_.dyebox_) {
      m_.hands_.StopTransfers(t_);
      m_.dyebox_.reset();
    }
    m_.pan_[static_cast<size_t>(b)] = g;
    Stepped(b, m_.Gross(b) - before);
    return true;
  }

  bool Place() {
    if (w_.size() < 2 || w_.size() > 3 || (w_[1] != "vessel" && w_[1] != "dyebox"))
      return Usage("place vessel|dyebox [GRAMS]");
    const bool vessel = w_[1] == "vessel";
    double g = 0;
    if (w_.size() == 3 && !NonNegative(2, "grams", g)) return false;
    if (vessel) {
      if (m_.vessel_) return Fail("there is a vessel on balance 5 already");
      if (w_.size() == 3) {
        m_.vessel_ = Vessel{g, 0, 0, 0};
      } else {
        if (!m_.removedVessel_)
          return Fail("no vessel was taken off to put back; give its weight (place vessel GRAMS)");
        m_.vessel_ = m_.removedVessel_;
        m_.removedVessel_.reset();
      }
      // A vessel put back returns with its contents, so the step is the full weight: a tare of 200
      // g with 50 g of water gives +250 g.
      Stepped(Machine::kVesselBalance, m_.vessel_->Weight());
    } else {
      if (m_.dyebox_) return Fail("there is a dye box on balance 6 already");
      if (w_.size() == 3) {
        m_.dyebox_ = g;
      } else {
        if (!m_.removedDyeBox_)
          return Fail("no dye box was taken off to put back; give its weight (place dyebox GRAMS)");
        m_.dyebox_ = m_.removedDyeBox_;
        m_.removedDyeBox_.reset();
      }
      Stepped(Machine::kDyeBoxBalance, *m_.dyebox_);
    }
    return true;
  }

  bool Remove() {
    if (w_.size() != 2 || (w_[1] != "vessel" && w_[1] != "dyebox"))
      return Usage("remove vessel|dyebox");
    if (w_[1] == "vessel") {
      if (!m_.vessel_) return Fail("there is no vessel on balance 5");
      m_.hands_.StopPours(t_);
      m_.hands_.StopTransfers(t_);
      // The copy keeps tare and contents apart for a later place. It must be made before the
      // reset, and the step below reads its weight, since vessel_ is empty by then. Loose load in
      // pan_ stays on the balance.
      m_.removedVessel_ = m_.vessel_;
      m_.vessel_.reset();
      Stepped(Machine::kVesselBalance, -m_.removedVessel_->Weight());
    } else {
      if (!m_.dyebox_) return Fail("there is no dye box on balance 6");
      m_.hands_.StopTransfers(t_);
      m_.removedDyeBox_ = m_.dyebox_;
      m_.dyebox_.reset();
      Stepped(Machine::kDyeBoxBalance, -*m_.removedDyeBox_);
    }
    return true;
  }

  bool Pour() {
    // The operator stops pouring (a pour held by hand on the panel).
    if (w_.size() == 2 && w_[1] == "stop") {
      m_.hands_.StopPours(t_);
      return true;
    }
    if (!Arity(3, "pour GRAMS RATE | pour stop")) return false;
    double g = 0, rate = 0;
    if (!Positive(1, "grams", g) || !Positive(2, "grams per second", rate)) return false;
    if (!m_.vessel_) return Fail("there is no vessel on balance 5 to pour into");
    m_.hands_.Pour(t_, g, rate);
    return true;
  }

  bool Transfer() {
    if (w_.size() == 2 && w_[1] == "stop") {
      m_.hands_.StopTransfers(t_);
      return true;
    }
    if (w_.size() != 3 && !(w_.size() == 5 && w_[3] == "loss"))
      return Usage("transfer GRAMS RATE [loss GRAMS] | transfer stop");
    double g = 0, rate = 0, loss = 0;
    if (!Positive(1, "grams", g) || !Positive(2, "grams per second", rate)) return false;
    if (w_.size() == 5 && !NonNegative(4, "grams lost", loss)) return false;
    // The loss is part of the grams taken, so "transfer 10 2 loss 12" is refused while a loss of
    // 10 passes. With three words loss stays 0 and g is above 0, so w_[4] is not read when it
    // doesn't exist.
    if (loss > g)
      return Fail("the loss (" + w_[4] + " g) is more than the transfer (" + w_[1] + " g)");
    if (!m_.dyebox_) return Fail("there is no dye box on balance 6 to take the dye from");
    if (!m_.vessel_) return Fail("there is no vessel on balance 5 to take the dye");
    if (g > *m_.dyebox_) {
      char held[32];
      std::snprintf(held, sizeof held, "%g", *m_.dyebox_);
      return Fail(std::string("the dye box weighs only ") + held + " g");
    }
    m_.hands_.Transfer(t_, g, rate, loss);
    return true;
  }

  bool Flow() {
    if (!Arity(3, "flow C G_PER_S")) return false;
    int c = 0;
    double g = 0;
    if (!WaterValve(1, c) || !NonNegative(2, "grams per second", g)) return false;
    // Takes effect with the next shot: TimedOutputs fixes a shot's rate when it opens, so a valve
    // already running keeps its old flow.
    m_.outputs_.Valve(c).flow = g;
    return true;
  }

  bool Noise() {
    if (!Arity(3, "noise B GRAMS")) return false;
    int b = 0;
    double g = 0;
    if (!BalanceNumber(1, b) || !NonNegative(2, "grams", g)) return false;
    m_.BalanceOf(b).SetNoise(g);
    return true;
  }

  bool Scatter() {
    if (!Arity(3, "scatter C FRACTION")) return false;
    int c = 0;
    double f = 0;
    if (!WaterValve(1, c) || !NonNegative(2, "fraction", f)) return false;
    // Below 1 the random factor, which lies between 1 - f and 1 + f, stays above 0; 0.1 lets a
    // shot run at 90 to 110 percent of its drifted flow.
    if (f >= 1) return Fail("a scatter of " + w_[2] + " is not below 1");
    m_.outputs_.Valve(c).scatter = f;
    return true;
  }

  bool Unstable() {
    if (!Arity(3, "unstable B on|off")) return false;
    int b = 0;
    bool on = false;
    if (!BalanceNumber(1, b) || !OnOff(2, on)) return false;
    m_.BalanceOf(b).SetUnstable(t_, on);
    return true;
  }

  bool Stop() {
    if (!Arity(2, "stop on|off")) return false;
    return OnOff(1, m_.stop_);
  }

  bool Axis() {
    if (!Arity(4, "axis A running|state|position VALUE")) return false;
    long long a = 0, v = 0;
    if (!Whole(1, "axis", 1, Machine::kAxes, a)) return false;
    int field = w_[2] == "running" ? 0 : w_[2] == "state" ? 1 : w_[2] == "position" ? 2 : -1;
    if (field < 0) return Fail("'" + w_[2] + "' is not running, state or position");
    if (!Whole(3, "value", INT32_MIN, INT32_MAX, v)) return false;
    // Three items per axis, each two registers wide, make a stride of 6: the position of axis 2 is
    // at 208 + 6 + 4 = 218.
    m_.regs_.Write(Machine::kAxisReport + 6 * static_cast<int>(a - 1) + 2 * field,
                   static_cast<int32_t>(v));
    return true;
  }

  bool FaultCmd() {
    Words args(w_.begin() + 1, w_.end());
    Fault f;
    // Parsed into a local first, so a description that ParseFault refuses leaves the present fault
    // in force.
    if (!ParseFault(args, f, error_)) return false;
    m_.fault_ = f;
    return true;
  }

  bool Register() {
    if (!Arity(3, "register R VALUE|auto")) return false;
    long long r = 0, v = 0;
    if (!Whole(1, "register", 0, kWordRegisters - 1, r)) return false;
    if (w_[2] == "auto") {
      m_.regs_.Unpin(static_cast<int>(r));
      return true;
    }
    if (!Whole(2, "value", INT32_MIN, INT32_MAX, v)) return false;
    m_.regs_.Pin(static_cast<int>(r), static_cast<int32_t>(v));
    return true;
  }

  bool Settle() {
    if (!Arity(3, "settle B SECONDS")) return false;
    int b = 0;
    double s = 0;
    if (!BalanceNumber(1, b) || !NonNegative(2, "seconds", s)) return false;
    m_.BalanceOf(b).SetSettleSeconds(s);
    return true;
  }

  bool Delay() {
    if (!Arity(3, "delay C SECONDS")) return false;
    int c = 0;
    double s = 0;
    if (!WaterValve(1, c) || !NonNegative(2, "seconds", s)) return false;
    m_.outputs_.Valve(c).delay = s;
    return true;
  }

  bool Drip() {
    if (!Arity(3, "drip C GRAMS|auto")) return false;
    int c = 0;
    if (!WaterValve(1, c)) return false;
    if (w_[2] == "auto") {
      // An empty drip means 2 percent of the shot's own rate, worked out when the shot opens,
      // while a given one is a fixed amount in grams.
      m_.outputs_.Valve(c).drip.reset();
      return true;
    }
    double g = 0;
    if (!NonNegative(2, "grams", g)) return false;
    m_.outputs_.Valve(c).drip = g;
    return true;
  }

  // drift C AMPLITUDE [PERIOD_H [PHASE_H]]: the valve's flow follows the
  // water pressure over the day.
  bool Drift() {
    if (w_.size() < 3 || w_.size() > 5) return Usage("drift C AMPLITUDE [PERIOD_H [PHASE_H]]");
    int c = 0;
    // Words left out fall back to these values and not to the valve's earlier ones, so "drift 11
    // 0.1" also sets a period given before back to 24 h and the phase to 0.
    double a = 0, period = 24, phase = 0;
    if (!WaterValve(1, c) || !Number(2, "amplitude", a)) return false;
    if (std::fabs(a) >= 1) return Fail("an amplitude of " + w_[2] + " is not between -1 and 1");
    if (w_.size() >= 4 && !Positive(3, "hours (the period)", period)) return false;
    if (w_.size() == 5 && !Number(4, "hours (the phase)", phase)) return false;
    ::dp::sim::WaterValve& v = m_.outputs_.Valve(c);
    v.driftAmplitude = a;
    v.driftPeriodHours = period;
    v.driftPhaseHours = phase;
    return true;
  }

  // seed N: every random stream of the machine (each valve's scatter, each
  // balance's noise) starts afresh from N.
  bool SeedCmd() {
    if (!Arity(2, "seed N")) return false;
    unsigned long long n = 0;
    const std::string& s = w_[1];
    // from_chars takes no minus sign for an unsigned type, so -1 is refused instead of wrapping
    // round to the largest number.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || p != s.data() + s.size())
      return Fail("'" + s + "' is not a whole number from 0 to 18446744073709551615");
    m_.seed_ = n;
    m_.outputs_.Reseed(n);
    m_.balance5_.Reseed(n);
    m_.balance6_.Reseed(n);
    return true;
  }

  Machine& m_;
  const Words& w_;
  std::string& error_;
  double t_;
};

bool Machine::Command(const std::vector<std::string>& words, std::string& error, double t) {
  return MachineCommands(*this, words, error, t).Run();
}

}  // namespace dp::sim
