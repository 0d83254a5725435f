// A scratch root standing for drive C: for the benchmarks that run the whole
// program: no serial port, message boxes answered OK, the virtual clock
// installed; the program ended and the root removed when it goes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/program.h"
#include "app/qxadwb.h"
#include "core/clock.h"
#include "core/paths.h"
#include "plc/tables.h"
#include "station/station.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/msgbox.h"

namespace dp::bench {

class BenchStation {
 public:
  explicit BenchStation(const char* prefix, bool start = false) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
    SetRoots({path_, path_ / "network"});
    InstallClock(&clock_);
    ui::EventLoop::Get().Reset();
    ui::SetMsgBoxProvider(&quiet_);
    MakeDir("c:\\kortexe");
    MakeDir("c:\\kortexe\\QXDAT");
    WriteParamText(44, 1, "-1");  // no serial port
    if (start) station::StartStation();
  }
  ~BenchStation() {
    if (app::ProgramRunning()) ui::Desktop::Get().EndProgram();
    ui::SetMsgBoxProvider(nullptr);
    InstallClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Starts the program for benchmarks of its main window's ticks: the
  // status timer stopped (the benchmark runs each tick itself), the balance
  // displays formatted as on the demonstration installation and the timed
  // outputs stamped as the PLC link does.
  app::QXADWb& StartMainWindow() {
    station::StartStation();
    app::QXADWb& w = app::MainWindow();
    w.Timer1().SetInterval(0);
    BalanceFormat[5] = "######0.00";
    BalanceFormat[6] = "######0.000";
    TimedOutputStampBase = 13;
    return w;
  }

  BenchStation(const BenchStation&) = delete;
  BenchStation& operator=(const BenchStation&) = delete;

  VirtualClock clock_;

 private:
  class Quiet : public ui::MsgBoxProvider {
   public:
    ui::MsgResult Ask(const ui::MsgBoxRequest&) override { return ui::MsgResult::Ok; }
  };
  std::filesystem::path path_;
  Quiet quiet_;
};

}  // namespace dp::bench
