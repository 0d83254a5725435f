// One sequence of the accuracy benchmark in this process: the scenario
// runner drives the whole program on the simulated machine in virtual time;
// the scenario's "@..." log lines are the moments the measures are taken.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/program.h"
#include "app/run_states.h"
#include "bench/accuracy/measure.h"
#include "core/clock.h"
#include "core/registry.h"
#include "plc/table_slots.h"
#include "script/runner.h"
#include "sim/machine_control.h"
#include "station/station.h"

namespace dp::bench::accuracy {

namespace {

// The simulated machine, shared with the runner, so that the measures can
// read its state.
class SharedMachine final : public sim::MachineControl {
 public:
  explicit SharedMachine(sim::MachineControl* inner) : inner_(inner) {}
  bool Command(const std::vector<std::string>& w, std::string& e) override {
    return inner_->Command(w, e);
  }
  std::optional<int32_t> LastWrite(int reg) const override { return inner_->LastWrite(reg); }
  int WriteCount(int reg) const override { return inner_->WriteCount(reg); }
  std::string StateJson() const override { return inner_->StateJson(); }
  std::string PanelJson() const override { return inner_->PanelJson(); }

 private:
  sim::MachineControl* inner_;
};

constexpr const char* kFileName = "accuracy";

double Var(const char* name, int i = 0) {
  const VarRef* v = Registry::Global().Find(name);
  return v && v->InRange(i) ? v->Number(i) : 0;
}

double SecondOfDay() {
  const DateTime d = TheClock().Now();
  return d.hour * 3600.0 + d.minute * 60.0 + d.second + d.millisecond / 1000.0;
}

class Measures final : public script::Reporter {
 public:
  explicit Measures(std::unique_ptr<sim::MachineControl>& machine) : machine_(machine) {}

  void Line(const std::string& text) override {
    if (text.rfind("@", 0) != 0) {
      // The runner's failure lines name the file and the line.
      if (current_ >= 0 && text.rfind(kFileName + std::string(":"), 0) == 0)
        ++byIndex_[current_].failedLines;
      return;
    }
    const auto space = text.find(' ');
    if (space == std::string::npos) return;
    const std::string what = text.substr(1, space - 1);
    const int k = std::atoi(text.c_str() + space + 1);
    BatchMeasure& m = byIndex_[k];
    m.index = k;
    current_ = k;
    if (what == "accepted")
      Accepted(m);
    else if (what == "result")
      Result(m);
    else if (what == "ended")
      Ended(m);
  }

  std::vector<BatchMeasure> Take() {
    std::vector<BatchMeasure> out;
    for (auto& [k, m] : byIndex_) out.push_back(m);
    return out;
  }

 private:
  nlohmann::json Machine() const { return nlohmann::json::parse(machine_->StateJson()); }

  void Delivered(const nlohmann::json& j, double (&out)[3]) const {
    for (int c = 11; c <= 13; ++c)
      out[c - 11] = j["outputs"][std::to_string(c)]["delivered"].get<double>();
  }

  void Accepted(BatchMeasure& m) {
    const int state = static_cast<int>(Var("QXADWb.RunState"));
    m.accepted = state != kStockPour && state != kNoRun;
    m.acceptedAt = TheClock().Monotonic();
    m.acceptedSecondOfDay = SecondOfDay();
    Delivered(Machine(), m.delivered);
  }

  void Ended(BatchMeasure& m) {
    m.stateAfterLift = static_cast<int>(Var("QXADWb.RunState"));
    m.ended = m.result && m.stateAfterLift == kNoRun;
  }

  void Result(BatchMeasure& m) {
    m.resultAt = TheClock().Monotonic();
    m.stateAtResult = static_cast<int>(Var("QXADWb.RunState"));
    m.result = m.accepted && m.stateAtResult == kResultStands;
    const nlohmann::json j = Machine();
    double after[3];
    Delivered(j, after);
    for (int i = 0; i < 3; ++i) m.delivered[i] = after[i] - m.delivered[i];
    if (j["vessel"].is_object()) {
      m.realStock = j["vessel"]["stock"].get<double>();
      m.realWater = j["vessel"]["water"].get<double>();
    }
    const int base = (static_cast<int>(Var("QXADWb.BatchTable", 0)) - 1) * 20;
    m.bookedTotal = Var("QXADWb.BatchTable", base + 9);
    m.bookedStock = Var("QXADWb.BatchTable", base + 10);
    m.bookedMissing = Var("QXADWb.BatchTable", base + 14);
    m.marker = Var("QXADWb.ZeroWeight", 9);
    // The slot keeps what the last job left; a job of an earlier batch
    // counts only if this batch started one (its start time is later).
    const auto job = DoseJobSlot(kRunDoseSlot);
    if (job.firstPulseAt > 0 && job.pulses > 0 && jobStarts_ != job.firstPulseAt) {
      m.lastJobChannel = static_cast<int>(job.channel);
      m.lastJobStatus = static_cast<int>(job.status);
    }
    jobStarts_ = job.firstPulseAt;
  }

  std::unique_ptr<sim::MachineControl>& machine_;
  std::map<int, BatchMeasure> byIndex_;
  int current_ = -1;
  double jobStarts_ = 0;  // the start time of the last job seen at a result
};

}  // namespace

std::vector<BatchMeasure> RunSequence(const SequenceConditions& s,
                                      const std::filesystem::path& root,
                                      const std::filesystem::path& dir,
                                      const std::string& learnFile) {
  std::unique_ptr<sim::MachineControl> machine;
  script::ProgramHooks hooks;
  hooks.start = [] { station::StartStation(); };
  hooks.machine = [&machine]() -> std::unique_ptr<sim::MachineControl> {
    machine = sim::CreateVirtualMachine();
    return std::make_unique<SharedMachine>(machine.get());
  };
  hooks.running = [] { return app::ProgramRunning(); };
  script::RunSettings settings;
  settings.root = root;
  Measures measures(machine);
  {
    script::ScenarioRunner runner(hooks, settings, measures);
    runner.RunText(ScenarioText(s, -1, learnFile), kFileName, dir);
  }
  std::vector<BatchMeasure> out = measures.Take();
  // A batch whose markers never came (the run ended early) is still listed.
  std::vector<BatchMeasure> all;
  for (const BatchConditions& b : s.batches) {
    BatchMeasure m;
    m.index = b.index;
    for (const BatchMeasure& x : out)
      if (x.index == b.index) m = x;
    all.push_back(m);
  }
  return all;
}

}  // namespace dp::bench::accuracy
