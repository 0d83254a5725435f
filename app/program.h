// The program as a whole: creates every window of the station once and loads
// the main window, which brings the system up. Used by every way of running
// it (windows, headless, scenario runner).
#pragma once

namespace dp::app {

// Creates the forms (once per process) and loads and shows the main window.
void StartProgram();
// True until END or the closing question ended the program.
bool ProgramRunning();

}  // namespace dp::app
