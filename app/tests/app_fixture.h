// Shared fixture of the main window tests: a fresh root folder for drive C:,
// a virtual clock, a clean loop and desktop, recorded message boxes and
// program starts, and the program started with no machine attached (file 44
// record 1 = -1: the PLC window opens no port), so the tests set the shared
// tables themselves as the PLC link would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "station/station.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/launcher.h"
#include "ui/msgbox.h"

namespace dp::app::test {

class RecordedMsgBoxes : public ui::MsgBoxProvider {
 public:
  ui::MsgResult Ask(const ui::MsgBoxRequest& r) override {
    shown.push_back(r);
    if (!answers.empty()) {
      ui::MsgResult a = answers.front();
      answers.pop_front();
      return a;
    }
    return r.buttons == ui::MsgButtons::YesNo ? ui::MsgResult::No : ui::MsgResult::Ok;
  }
  std::vector<ui::MsgBoxRequest> shown;
  std::deque<ui::MsgResult> answers;
};

class RecordedLauncher : public ui::ProgramLauncher {
 public:
  ui::LaunchResult Start(const std::string& program,
                         const std::vector<std::string>& args) override {
    started.push_back(program);
    lastArgs = args;
    return {succeed, succeed ? "" : "no such program"};
  }
  std::vector<std::string> started;
  std::vector<std::string> lastArgs;
  bool succeed = true;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / (std::string("dp_app_") + info->test_suite_name() + "_" +
                                         info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    saved_ = Roots();
    SetRoots({root_, root_ / "net"});
    clock_.SetStart(DateTime{2026, 1, 5, 8, 0, 0, 0});
    InstallClock(&clock_);
    ui::EventLoop::Get().Reset();
    ui::Desktop::Get().ResetEnded();
    ui::Desktop::Get().SetActive(nullptr);
    ui::SetMsgBoxProvider(&boxes_);
    ui::SetProgramLauncher(&launcher_);
    plc::ResetPlcTables();
    for (float& x : BalanceTable) x = 0;
  }

  void TearDown() override {
    if (ProgramRunning()) ui::Desktop::Get().EndProgram();
    ui::Desktop::Get().ResetEnded();
    ui::EventLoop::Get().Reset();
    ui::SetMsgBoxProvider(nullptr);
    ui::SetProgramLauncher(nullptr);
    InstallClock(nullptr);
    SetRoots(saved_);
    std::filesystem::remove_all(root_);
  }

  // A value of parameter file 44 (or another), written before the start.
  void Setting(int16_t record, const std::string& text, int16_t file = 44) {
    MakeDir("c:\\kortexe");
    MakeDir("c:\\kortexe\\QXDAT");
    WriteParamText(file, record, text);
  }

  // Starts the program without a machine (no serial port).
  QXADWb& Start() {
    Setting(1, "-1");
    station::StartStation();
    return MainWindow();
  }

  // Runs the loop for a span of virtual time.
  void Run(double seconds) { ui::EventLoop::Get().RunFor(seconds); }

  // Balance b reads w grams, stable (status 3) or not (12).
  static void Weigh(int b, float w, bool stable = true) {
    const auto bal = BalanceSlot(b);
    bal.latest = w;
    bal.state = stable ? kBalanceStable : kBalanceUnsettled;
  }

  std::filesystem::path root_;
  PathRoots saved_;
  VirtualClock clock_;
  RecordedMsgBoxes boxes_;
  RecordedLauncher launcher_;
};

}  // namespace dp::app::test
