// User input from the windows into our window layer. Widgets never call a
// form directly: what the user did is posted to the event loop, naming the
// form and control, and runs there after the due timers, as the layer's
// input events do. By then the control may be gone (its form unloaded) or
// another form may have become modal; the event is then dropped.
#pragma once

#include <functional>
#include <string>

namespace dp::ui {
class Control;
class Form;
}  // namespace dp::ui

namespace dp::gui {

struct ControlRef {
  std::string form;
  std::string name;
  int index = 0;
};
ControlRef RefOf(const ui::Control& c);

// The loaded form of that name, if it takes input now (no other modal form
// is shown).
ui::Form* InputForm(const std::string& form);

using ControlAction = std::function<void(ui::Form&, ui::Control&)>;
using FormAction = std::function<void(ui::Form&)>;
void PostToControl(const ControlRef& ref, ControlAction action);
void PostToForm(const std::string& form, FormAction action);

// Resolves the reference again (for actions of several steps, each of which
// may unload the form): the control, or nullptr.
ui::Control* Resolve(const ControlRef& ref);

}  // namespace dp::gui
