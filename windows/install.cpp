// The secondary windows, each installed on the desktop by name.
#include "windows/qx09a.h"
#include "windows/qx09f.h"
#include "windows/windows.h"

namespace dp::windows {

void Install(app::QXADWb&) {
  // One line per window: ui::Desktop::Get().Install("QX09C", [] { ... });
  ui::Desktop::Get().Install("QX09F", [] { return std::make_unique<QX09F>(); });
  ui::Desktop::Get().Install("QX09A2", [] { return std::make_unique<QX09A>(kBalanceCoefficients); });
  ui::Desktop::Get().Install("QX09A3", [] { return std::make_unique<QX09A>(kValveCoefficients); });
}

}  // namespace dp::windows
