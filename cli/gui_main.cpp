// `dyeprep` with windows: the operator program on the Qt front-end, in real
// time. With --simulate the simulated machine runs on a pseudo-terminal, the
// program opens that device as its serial port 1, and the machine's
// operator-hands panel opens beside the program's windows. Built only with
// the front-end; without it the fallback says to use --headless.
#ifdef DYEPREP_HAVE_GUI

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program.h"
#include "cli/commands.h"
#include "cli/simulated_link.h"
#include "gui/gui.h"
#include "plc/serial_devices.h"
#include "plc/trace.h"
#include "sim/pty_machine.h"
#include "station/station.h"
#include "ui/form.h"
#include "ui/screenshot.h"

namespace dp::cli {

namespace {

// Screenshots of every window on the screen when a timed session ends.
void WriteShots(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (ui::Form* f : ui::Desktop::Get().Forms()) {
    if (!f->IsLoaded() || !f->IsVisible()) continue;
    const std::string path = (std::filesystem::path(dir) / (f->Name() + ".png")).string();
    std::string err;
    if (ui::Screenshot(*f, path, err))
      std::printf("screenshot: %s\n", path.c_str());
    else
      std::fprintf(stderr, "dyeprep: screenshot of %s: %s\n", f->Name().c_str(), err.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int RunWithWindows(const Context& ctx, const RunOptions& opts) {
  if (!gui::HaveWindowSystem()) {
    std::fprintf(
        stderr,
        "dyeprep: no display to open the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Run it without windows with --headless, or choose a Qt platform with QT_QPA_PLATFORM "
        "(offscreen draws the windows without showing them).\n");
    return 2;
  }
  std::unique_ptr<sim::PtyMachine> machine;
  if (!StartRealTimeLink(ctx, opts, machine)) return 2;

  gui::WindowsRun run;
  run.start = [] { station::StartStation(); };
  run.machine = machine.get();
  run.seconds = opts.seconds;
  if (!opts.shotsDir.empty()) run.timeUp = [&opts] { WriteShots(opts.shotsDir); };
  if (!opts.shotsDir.empty() && opts.seconds <= 0)
    std::fprintf(stderr, "dyeprep: --shots is taken when the time given with --seconds is up\n");
  return gui::RunWindows(run);
}

}  // namespace dp::cli

#endif  // DYEPREP_HAVE_GUI
