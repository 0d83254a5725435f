// The wiring place: the subsystems' installs, in order.
#include "app/program.h"
#include "app/qxadwb.h"
#include "copy/copy.h"
#include "recipe/recipe.h"
#include "run/run.h"
#include "station/station.h"
#include "windows/windows.h"

namespace dp::station {

// Installs the subsystems on the main window in a fixed order before the program starts; the
// static flag, set ahead of the first install, makes repeated calls return at once.
void InstallSubsystems() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  app::QXADWb& main = app::MainWindow();
  recipe::Install(main);
  run::Install(main);
  windows::Install(main);
  copy::Install(main);
}

void StartStation() {
  InstallSubsystems();
  app::StartProgram();
}

}  // namespace dp::station
