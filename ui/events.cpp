// Dispatch of a form's handler table.
#include "ui/control.h"
#include "ui/events.h"

namespace dp::ui {

const char* EventName(Event e) {
  switch (e) {
    case Event::Click: return "Click";
    case Event::GotFocus: return "GotFocus";
    case Event::LostFocus: return "LostFocus";
    case Event::KeyDown: return "KeyDown";
    case Event::KeyPress: return "KeyPress";
    case Event::Change: return "Change";
    case Event::Timer: return "Timer";
  }
  return "?";
}

void EventTable::Add(std::string control, Event event, Handler handler) {
  rows_.push_back({std::move(control), event, std::move(handler)});
}

void EventTable::Add(const std::vector<HandlerRow>& rows) {
  rows_.insert(rows_.end(), rows.begin(), rows.end());
}

bool EventTable::Dispatch(Form& form, const Control& c, Event event, int* key) const {
  bool any = false;
  // A handler may unload the form (the control goes) or add rows: keep the
  // name and index, walk the rows by position.
  const std::string name = c.Name();
  const int index = c.Index();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].event != event || rows_[i].control != name) continue;
    any = true;
    Handler h = rows_[i].handler;
    h(form, index, key);
  }
  return any;
}

bool EventTable::Has(std::string_view control, Event event) const {
  for (const HandlerRow& r : rows_)
    if (r.event == event && r.control == control) return true;
  return false;
}

}  // namespace dp::ui
