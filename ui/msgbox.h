// Message boxes: a yes/no question or an OK notice. The handler that asks
// waits for the answer; who answers depends on how the program runs (the Qt
// front-end shows a real box, the scenario runner takes queued answers, the
// headless program answers from its own rule).
#pragma once

#include <functional>
#include <string>

namespace dp::ui {

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Question, Exclamation, Information, Critical };
enum class MsgResult { Ok, Yes, No };

struct MsgBoxRequest {
  std::string text;
  std::string title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
};

class MsgBoxProvider {
 public:
  virtual ~MsgBoxProvider() = default;
  virtual MsgResult Ask(const MsgBoxRequest& r) = 0;
};

// Installs the provider (nullptr: the default, which answers Ok / No and
// logs the text to stderr).
void SetMsgBoxProvider(MsgBoxProvider* p);

// Shows a box and returns the answer.
MsgResult MsgBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                 const std::string& title = "", MsgIcon icon = MsgIcon::None);

// The last box shown (for the scenario runner's `msgbox` expectation).
const MsgBoxRequest& LastMsgBox();
int MsgBoxCount();

}  // namespace dp::ui
