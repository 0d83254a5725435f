// The secondary windows, each installed on the desktop by name.
#include <memory>

#include "windows/pu180.h"
#include "windows/qx09c.h"
#include "windows/qxadx.h"
#include "windows/qxady.h"
#include "windows/windows.h"

namespace dp::windows {

void Install(app::QXADWb& main) {
  ui::Desktop& d = ui::Desktop::Get();
  d.Install("QXADX", [] { return std::make_unique<QXADX>(); });
  d.Install("QXADY", [] { return std::make_unique<QXADY>(); });
  d.Install("pu180", [] { return std::make_unique<pu180>(); });
  d.Install("QX09C", [&main] { return std::make_unique<QX09C>(main); });
}

}  // namespace dp::windows
