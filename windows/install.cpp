// The secondary windows, each installed on the desktop by name.
#include <memory>

#include "windows/pu180.h"
#include "windows/qx09a.h"
#include "windows/qx09c.h"
#include "windows/qx09f.h"
#include "windows/qxadx.h"
#include "windows/qxady.h"
#include "windows/windows.h"

namespace dp::windows {

// Gives the desktop a factory for each secondary window under its name. QX09A serves two names,
// told apart by the coefficient kind passed in. The QX09C factory holds main by reference, so main
// must outlive any use of it.
void Install(app::QXADWb& main) {
  ui::Desktop& d = ui::Desktop::Get();
  d.Install("QXADX", [] { return std::make_unique<QXADX>(); });
  d.Install("QXADY", [] { return std::make_unique<QXADY>(); });
  d.Install("pu180", [] { return std::make_unique<pu180>(); });
  d.Install("QX09C", [&main] { return std::make_unique<QX09C>(main); });
  d.Install("QX09F", [] { return std::make_unique<QX09F>(); });
  d.Install("QX09A2", [] { return std::make_unique<QX09A>(kBalanceCoefficients); });
  d.Install("QX09A3", [] { return std::make_unique<QX09A>(kValveCoefficients); });
}

}  // namespace dp::windows
