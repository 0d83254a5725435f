// The station copy's window and the main window's copy buttons.
#include "app/qxadwb.h"
#include "copy/copy.h"
#include "copy/copyz.h"
#include "copy/station_copies.h"

namespace dp::copy {

void Install(app::QXADWb& main) {
  ui::Desktop::Get().Install("copyz", [] { return std::make_unique<copyz>(); });
  main.Events().Add("Command1", ui::Event::Click, ui::Function(&MainCopyButtons));
}

}  // namespace dp::copy
