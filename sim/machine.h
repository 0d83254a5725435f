// The simulated machine behind the PLC: the controller's registers and the
// frames it answers, the two balances (5: 3 kg in 0.01 g steps, carries the
// vessel; 6: 300 g in 0.001 g steps, carries the dye box), the timed outputs
// and their water, the stop input, the axis report, the signal channels and
// the stirrer registers, the operator's hands and the faults. It keeps no
// clock of its own: every call says what time it is (seconds on one steady
// scale), so the same model runs on the virtual clock of a scenario and on
// the wall clock behind a pseudo-terminal. Nothing in it is random unless
// noise or scatter were asked for (and those come from fixed seeds, or from
// the one seed a scenario gives with `seed N`).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/balance.h"
#include "sim/faults.h"
#include "sim/hands.h"
#include "sim/outputs.h"
#include "sim/registers.h"

namespace dp::sim {

// The vessel on balance 5 and what has gone into it.
struct Vessel {
  double tare = 0;
  double water = 0, stock = 0, dye = 0;
  double Weight() const { return tare + water + stock + dye; }
};

class Machine {
 public:
  // Register map of the controller.
  static constexpr int kWeightBlock = 176;  // 12 items: 176..199
  static constexpr int kWeightItems = 12;
  static constexpr int kAxisReport = 208;  // 3 items per axis
  static constexpr int kAxes = 6;
  static constexpr int kCalKeys = 580;   // + 2(b - 1)
  static constexpr int kZeroKeys = 592;  // + 2(b - 1)
  static constexpr int kStopInput = 1646;
  static constexpr std::array<int, 3> kSignalChannels = {1648, 1654, 1660};
  static constexpr int kVesselBalance = 5;
  static constexpr int kDyeBoxBalance = 6;

  Machine();

  // -- the line --------------------------------------------------------------
  // A complete request frame arrived at time t. Returns the reply as the
  // controller sends it (before any line fault), or nullopt for none: a
  // frame with a wrong checksum, for another station, or while silent.
  std::optional<std::string> HandleFrame(std::string_view frame, double t);
  const Fault& CurrentFault() const { return fault_; }
  bool Vanished() const { return fault_.kind == Fault::Kind::Vanish; }
  // The one serial port number that opens; nullopt: none does.
  std::optional<int> Port() const { return port_; }

  // -- time ------------------------------------------------------------------
  // Runs the physics (water, pours, keys) up to t; earlier times are ignored.
  void AdvanceTo(double t);
  double Now() const { return now_; }
  // What time of day (seconds since midnight) the machine's time t is, for
  // the valves' drift over the day. By default t itself, past midnight.
  void SetDayClock(std::function<double(double t)> secondsOfDay) {
    dayClock_ = std::move(secondsOfDay);
  }
  double SecondsOfDay(double t) const;
  // The seed of `seed N`, when one was given.
  std::optional<uint64_t> Seed() const { return seed_; }

  // -- the `machine ...` commands --------------------------------------------
  bool Command(const std::vector<std::string>& words, std::string& error, double t);

  // -- what the program wrote ------------------------------------------------
  std::optional<int32_t> LastWrite(int reg) const;
  int WriteCount(int reg) const;

  // -- state -----------------------------------------------------------------
  std::string StateJson(double t);
  // Only what the operator-hands panel shows, with the same names and
  // values: balance readings ("shown"), vessel, dye box, water valves,
  // pours and transfers, stop input, alarm, fault. Much cheaper to make
  // and to read than the whole state.
  std::string PanelJson(double t);
  const RegisterFile& Registers() const { return regs_; }
  Balance& BalanceOf(int b) { return b == kDyeBoxBalance ? balance6_ : balance5_; }
  // Whole load on balance b (5 or 6), g.
  double Gross(int b) const;
  // What balance b shows at t (zero, settling, creep; no noise drawn).
  double Shown(int b, double t) const;
  const std::optional<Vessel>& VesselOnBalance() const { return vessel_; }
  const std::optional<double>& DyeBox() const { return dyebox_; }
  TimedOutputs& Outputs() { return outputs_; }
  const TimedOutputs& Outputs() const { return outputs_; }
  // Water each valve has delivered since the start, g.
  double Delivered(int c) const { return delivered_[static_cast<size_t>(c)]; }
  bool StopPressed() const { return stop_; }
  // Whether signal channel k (0..2) sounds at t, following its pattern.
  bool Sounding(int k, double t) const;

  struct FrameCounts {
    uint64_t received = 0;  // complete frames taken off the line
    uint64_t answered = 0;  // replies sent (any status)
    uint64_t refused = 0;   // replies with a status other than "00"
    uint64_t badChecksum = 0;
    uint64_t malformed = 0;
    uint64_t otherStation = 0;
    uint64_t ignored = 0;  // while silent
  };
  const FrameCounts& Frames() const { return frames_; }

 private:
  friend class MachineCommands;
  struct StateWriter;  // the state as JSON, part by part (machine_state.cpp)
  struct SignalPattern {
    double at = 0;
    double duration = 0, sound = 0, pause = 0;  // s
  };
  struct SignalWrite {
    double at = -1e300;  // when the channel's pattern was last written
    int patterns = 0;
    bool written = false;               // in the frame being handled
    std::deque<SignalPattern> history;  // the latest patterns, oldest first
  };
  static constexpr size_t kSignalHistory = 10;
  // Channel k's pattern as its three registers hold it now, stamped `at`.
  SignalPattern PatternOf(size_t k, double at) const;

  void Integrate(double a, double b);
  void RefreshInputs(int lo, int hi, double t);
  void WriteItem(int reg, int32_t v, double t);
  void StepLoad(int b, double t, double delta);

  RegisterFile regs_;
  Balance balance5_{{5, 3000, 0.01}};
  Balance balance6_{{6, 300, 0.001}};
  std::array<double, 7> pan_{};  // loose load on balance b
  std::optional<Vessel> vessel_, removedVessel_;
  std::optional<double> dyebox_, removedDyeBox_;
  TimedOutputs outputs_;
  std::array<double, TimedOutputs::kCount + 1> delivered_{};
  Hands hands_;
  bool stop_ = false;
  std::array<SignalWrite, 3> signals_{};
  std::optional<int> port_ = 1;
  Fault fault_;
  FrameCounts frames_;
  std::map<int, int32_t> lastWrite_;
  std::map<int, int> writeCount_;
  double now_ = 0;
  std::function<double(double)> dayClock_;
  std::optional<uint64_t> seed_;
};

}  // namespace dp::sim
