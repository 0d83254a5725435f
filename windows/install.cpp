// The secondary windows, each installed on the desktop by name.
#include "windows/windows.h"

namespace dp::windows {

void Install(app::QXADWb&) {
  // One line per window: ui::Desktop::Get().Install("QX09C", [] { ... });
}

}  // namespace dp::windows
