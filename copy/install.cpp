// The station copy's window and the main window's copy buttons.
#include "copy/copy.h"

namespace dp::copy {

void Install(app::QXADWb&) {}

}  // namespace dp::copy
