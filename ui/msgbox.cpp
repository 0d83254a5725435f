// Message box dispatch to the installed provider.
#include <cstdio>

#include "ui/event_loop.h"
#include "ui/msgbox.h"

namespace dp::ui {

namespace {

// Records each request and counts it, then lets the provider in use answer. The default provider
// does not wait: it writes the text to stderr and picks a fixed answer.
class DefaultProvider final : public MsgBoxProvider {
 public:
  MsgResult Ask(const MsgBoxRequest& r) override {
    std::fprintf(stderr, "message: %s\n", r.text.c_str());
    return r.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
  }
};

DefaultProvider gDefault;
MsgBoxProvider* gProvider = &gDefault;
MsgBoxRequest gLast;
int gCount = 0;

}  // namespace

void SetMsgBoxProvider(MsgBoxProvider* p) { gProvider = p ? p : &gDefault; }

MsgResult MsgBox(const std::string& text, MsgButtons buttons, const std::string& title,
                 MsgIcon icon) {
  gLast = MsgBoxRequest{text, title, buttons, icon};
  ++gCount;
  MsgBoxRequest r = gLast;
  // A box with a loop of its own runs the program's timers under it, also
  // when it was asked for inside a wait that yields to input only.
  EventLoop::ModalLoop modal;
  return gProvider->Ask(r);
}

const MsgBoxRequest& LastMsgBox() { return gLast; }
int MsgBoxCount() { return gCount; }

}  // namespace dp::ui
