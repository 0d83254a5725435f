// The program's one wiring place: every subsystem above the main window
// (recipe entry, preparation run, windows, station copy) is installed here,
// in order, and nothing below knows the others exist. Every way of running
// the program (windows, headless, scenario runner, tests of the whole
// program) starts it through here.
#pragma once

namespace dp::station {

// Installs every subsystem into the main window and the desktop (once per
// process; later calls do nothing).
void InstallSubsystems();
// InstallSubsystems, then the program's start (the main window's load).
void StartStation();

}  // namespace dp::station
