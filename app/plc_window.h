// The hidden PLC communication window as the main window sees it: created
// once with the program, loaded by the main window's start-up.
#pragma once

namespace dp::ui {
class Form;
}

namespace dp::app {

// Creates the PLC window if it does not exist yet; nullptr when the PLC link
// is not part of this build.
ui::Form* CreatePlcWindow();

}  // namespace dp::app
