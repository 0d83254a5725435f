// The handlers of a form, in one table: by control (array) name and kind of
// event, each row a function of the form and the control's index. A form's
// own code declares its rows where the form is defined; another subsystem
// adds rows for the controls it serves (the recipe entry serves the main
// window's labels, the run its run timer) when it is installed. Rows for the
// same control and event run in the order they were added.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dp::ui {

class Form;
class Control;

enum class Event { Click, GotFocus, LostFocus, KeyDown, KeyPress, Change, Timer };
const char* EventName(Event e);

// key is the key code of KeyDown or the character of KeyPress (a handler may
// change it); nullptr for the other events.
using Handler = std::function<void(Form& form, int index, int* key)>;

struct HandlerRow {
  std::string control;  // array or control name: "Label4", "Timer2"
  Event event;
  Handler handler;
};

class EventTable {
 public:
  void Add(std::string control, Event event, Handler handler);
  void Add(const std::vector<HandlerRow>& rows);
  // Runs every row of the control's name and the event, in order. False
  // when the table has none.
  bool Dispatch(Form& form, const Control& c, Event event, int* key) const;
  bool Has(std::string_view control, Event event) const;
  void Clear() { rows_.clear(); }

 private:
  std::vector<HandlerRow> rows_;
};

// Rows from the form's own methods or from free functions of a subsystem:
//   {"Command1", Event::Click, Method(&QXADWb::Command1_Click)}
//   {"Label1", Event::Click, Function(&recipe::Label1_Click)}
template <class F>
Handler Method(void (F::*m)(int)) {
  return [m](Form& f, int index, int*) { (static_cast<F&>(f).*m)(index); };
}
template <class F>
Handler Method(void (F::*m)()) {
  return [m](Form& f, int, int*) { (static_cast<F&>(f).*m)(); };
}
template <class F>
Handler KeyMethod(void (F::*m)(int, int&)) {
  return [m](Form& f, int index, int* key) {
    int k = key ? *key : 0;
    (static_cast<F&>(f).*m)(index, k);
    if (key) *key = k;
  };
}
template <class F>
Handler Function(void (*fn)(F&, int)) {
  return [fn](Form& f, int index, int*) { fn(static_cast<F&>(f), index); };
}
template <class F>
Handler Function(void (*fn)(F&)) {
  return [fn](Form& f, int, int*) { fn(static_cast<F&>(f)); };
}

}  // namespace dp::ui
