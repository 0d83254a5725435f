// The program as a whole: creates the station's windows once, and starts it
// by loading and showing the main window, whose load brings everything up.
#include "app/plc_window.h"
#include "app/program.h"
#include "app/qxadwb.h"
#include "ui/event_loop.h"
#include "ui/form.h"

namespace dp::app {

namespace {
bool started = false;
}

void StartProgram() {
  QXADWb& main = MainWindow();
  CreatePlcWindow();
  ui::Desktop::Get().ResetEnded();
  ui::EventLoop::Get().ClearQuit();
  // A new start (the scenario runner runs one per file) begins from the
  // members of a window never shown.
  if (!main.IsLoaded()) main.ResetMembers();
  started = true;
  main.Show(false);
}

bool ProgramRunning() { return started && !ui::Desktop::Get().Ended(); }

}  // namespace dp::app
