// `dyeprep --headless`: the operator program without windows, in real time,
// for measurement and for servicing over a remote shell. It runs until END,
// the closing question, --seconds N or an interrupt (Ctrl-C), then prints
// what the main window shows and, with --shots DIR, writes a screenshot of
// every open window. With --simulate the simulated machine runs on a
// pseudo-terminal and the program opens that device as its serial port 1.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/program.h"
#include "cli/commands.h"
#include "cli/simulated_link.h"
#include "core/clock.h"
#include "core/stop_request.h"
#include "plc/serial_devices.h"
#include "plc/trace.h"
#include "script/text_view.h"
#include "station/station.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "ui/screenshot.h"
#ifdef DYEPREP_HAVE_GUI
#include "gui/gui.h"
#endif

namespace dp::cli {

namespace {

volatile sig_atomic_t gInterrupted = 0;

void OnSignal(int) {
  gInterrupted = 1;
  RequestStop();  // the PLC link sends nothing more, so the end is prompt
}

// Nobody sits at a headless program: every box is printed and answered the
// safe way (No to a question, OK to a notice), so a closing question never
// ends the program by itself.
class PrintingMsgBoxes final : public ui::MsgBoxProvider {
 public:
  ui::MsgResult Ask(const ui::MsgBoxRequest& r) override {
    bool question = r.buttons == ui::MsgButtons::YesNo;
    std::printf("%s message box%s%s: \"%s\" (answered %s)\n", CurrentDateTime().TimeText().c_str(),
                r.title.empty() ? "" : " ", r.title.c_str(), r.text.c_str(),
                question ? "No" : "OK");
    std::fflush(stdout);
    return question ? ui::MsgResult::No : ui::MsgResult::Ok;
  }
};

int WriteShots(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int failures = 0;
  for (ui::Form* f : ui::Desktop::Get().Forms()) {
    if (!f->IsLoaded() || !f->IsVisible()) continue;
    std::string path = (std::filesystem::path(dir) / (f->Name() + ".png")).string();
    std::string err;
    if (ui::Screenshot(*f, path, err)) {
      std::printf("screenshot: %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "dyeprep: screenshot of %s: %s\n", f->Name().c_str(), err.c_str());
      ++failures;
    }
  }
  return failures;
}

}  // namespace

int RunProgram(const Context& ctx, const RunOptions& opts) {
  PrintingMsgBoxes boxes;
  ui::SetMsgBoxProvider(&boxes);
  ClearStopRequest();
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  if (!ctx.trace.empty()) {
    std::string err;
    if (!plc::OpenTraceFile(ctx.trace, err)) {
      std::fprintf(stderr, "dyeprep: %s\n", err.c_str());
      return 2;
    }
  }

  // A device list that cannot be read is an error, not a reason to open
  // other devices than it names.
  if (!opts.simulate && !plc::SerialDevicesProblem().empty()) {
    std::fprintf(stderr, "dyeprep: %s\n", plc::SerialDevicesProblem().c_str());
    return 2;
  }

  std::unique_ptr<sim::PtyMachine> machine;
  if (!StartRealTimeLink(ctx, opts, machine)) return 2;

  // --seconds counts from here: the start-up (the port scan among it) is
  // part of the run. Its end, like an interrupt, is a stop request that the
  // PLC link heeds between its transactions.
  const double began = TheClock().Monotonic();
  if (opts.seconds > 0) SetStopTime(began + opts.seconds);
  station::StartStation();
  ui::EventLoop::Get().Run([&] { return StopRequested() || ui::Desktop::Get().Ended(); });

  const char* why = ui::Desktop::Get().Ended() ? "the program ended"
                    : gInterrupted             ? "interrupted"
                                               : "time is up";
  std::printf("%s after %.1f s\n", why, TheClock().Monotonic() - began);
  if (ui::Form* main = ui::Desktop::Get().FindForm("QXADWb"); main && main->IsLoaded())
    std::fputs(script::RenderFormText(*main).c_str(), stdout);
  int rc = 0;
  if (!opts.shotsDir.empty()) {
#ifdef DYEPREP_HAVE_GUI
    gui::InstallScreenshots();  // windows drawn on Qt's offscreen platform
#endif
    if (WriteShots(opts.shotsDir) > 0) rc = 1;
  }
  std::fflush(stdout);
  ui::SetMsgBoxProvider(nullptr);
  return rc;
}

}  // namespace dp::cli
