// Posting of user input to the event loop.
#include "gui/input.h"
#include "ui/control.h"
#include "ui/event_loop.h"
#include "ui/form.h"

namespace dp::gui {

ControlRef RefOf(const ui::Control& c) { return ControlRef{c.form().Name(), c.Name(), c.Index()}; }

ui::Form* InputForm(const std::string& form) {
  ui::Desktop& d = ui::Desktop::Get();
  ui::Form* f = d.FindForm(form);
  // An unloaded form, an ended program and a form held back by another all give the same nullptr,
  // so callers test once.
  if (!f || !f->IsLoaded() || d.Ended() || !d.AcceptsInput(*f)) return nullptr;
  return f;
}

ui::Control* Resolve(const ControlRef& ref) {
  ui::Form* f = InputForm(ref.form);
  return f ? f->Find(ref.name, ref.index) : nullptr;
}

void PostToControl(const ControlRef& ref, ControlAction action) {
  // The closure holds a copy of the reference, not a pointer: the control is looked up only when
  // the loop runs the action, when it may be gone.
  ui::EventLoop::Get().Post([ref, action = std::move(action)] {
    if (ui::Control* c = Resolve(ref)) action(c->form(), *c);
  });
}

void PostToForm(const std::string& form, FormAction action) {
  ui::EventLoop::Get().Post([form, action = std::move(action)] {
    if (ui::Form* f = InputForm(form)) action(*f);
  });
}

}  // namespace dp::gui
