// Message boxes as real dialogs: a yes/no question or an OK notice with its
// icon and title, modal to the whole program. The box runs a nested Qt loop,
// in which the program's timers keep running (the balances keep updating
// under a warning).
#pragma once

#include "ui/msgbox.h"

namespace dp::gui {

class QtMsgBoxProvider final : public ui::MsgBoxProvider {
 public:
  ui::MsgResult Ask(const ui::MsgBoxRequest& r) override;
};

}  // namespace dp::gui
