// What the rest of the program uses of the Qt front-end, without seeing Qt:
// screenshots of forms, and running the program with real windows.
#pragma once

#include <functional>

namespace dp::sim {
class MachineControl;
}

namespace dp::gui {

// True when a window system can be reached: a display (DISPLAY,
// WAYLAND_DISPLAY) or an explicitly chosen Qt platform (QT_QPA_PLATFORM).
bool HaveWindowSystem();

// Installs the screenshot function of ui/screenshot.h: a PNG of a loaded
// form as its window shows it. Works without a running Qt loop (the
// scenario runner): an application on Qt's offscreen platform is created
// on first use and the form's window is built from its current state.
void InstallScreenshots();
// Pictures of forms taken without the windows up are drawn at the base
// scale (1 twip = 1/15 px at 96 dpi); after this call they are drawn as the
// windows would open on a screen of that size instead (fitted at the main
// window's zoom).
void DrawPicturesForScreen(int width, int height);

// Installs the print function of ui/print.h: a table written for paper as
// the sheets of an A4 PDF file (the bottle status list's PRINT).
void InstallPrinting();

struct WindowsRun {
  // Starts the program (loads and shows its main window).
  std::function<void()> start;
  // The simulated machine behind the serial line, when there is one: its
  // operator-hands panel is shown beside the program's windows.
  sim::MachineControl* machine = nullptr;
  // End the session after this many seconds of wall time (0: run on), with
  // the windows still up: timeUp runs first (screenshots, a summary).
  double seconds = 0;
  std::function<void()> timeUp;
};

// Runs the program with windows on the real clock until it ends (END, the
// closing question, every form unloaded) or its time is up. Returns the
// exit code.
int RunWindows(const WindowsRun& run);

}  // namespace dp::gui
