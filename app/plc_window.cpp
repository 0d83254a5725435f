// Creation of the hidden PLC window through the PLC link.
#include "app/plc_window.h"
#include "plc/qx09plc.h"

namespace dp::app {

ui::Form* CreatePlcWindow() { return &plc::PlcWindow(); }

}  // namespace dp::app
