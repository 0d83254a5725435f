// A small program of the runner tests' own: a main form with labels, text
// boxes, buttons and a timer, a modal dialog, a hidden form, registered
// variables and a fake machine, so the runner can be tested without the
// station's program.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/runner.h"
#include "ui/form.h"
#include "ui/form_desc.h"

namespace dp::script::test {

class FakeMachine final : public sim::MachineControl {
 public:
  std::vector<std::vector<std::string>>* log = nullptr;
  bool Command(const std::vector<std::string>& words, std::string& error) override;
  std::optional<int32_t> LastWrite(int reg) const override;
  int WriteCount(int reg) const override;
  std::string StateJson() const override { return R"({"balance5": 120.5})"; }
  std::map<int, std::vector<int32_t>> writes;  // set by `machine write REG VALUE`
};

// The test program: create, start through Hooks(), inspect.
class TestProgram {
 public:
  TestProgram();
  ~TestProgram();
  ProgramHooks Hooks();
  ui::Form& Main() const { return *main_; }
  std::vector<std::vector<std::string>> machineLog;

 private:
  std::unique_ptr<ui::Form> main_, dialog_, hidden_;
};

// Runs a scenario text in this process; the output lines go to out.
Counts RunScenario(TestProgram& program, const std::string& text, std::string& out,
                   const RunSettings& settings = {});

}  // namespace dp::script::test
