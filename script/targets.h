// Finding what a scenario line names in the running program: a form on the
// desktop, a control of a loaded form, a registered variable. Each lookup
// that fails says exactly what is missing (an unknown name, an index outside
// the array, a form that is not loaded).
#pragma once

#include <string>

#include "core/registry.h"
#include "script/command.h"
#include "ui/form.h"

namespace dp::script {

ui::Form* FindForm(const std::string& name, std::string& error);
// The control, or nullptr with error set.
ui::Control* FindControl(const ControlRef& ref, std::string& error);
// The registered variable, checked against its index range; nullptr with
// error set.
const VarRef* FindVar(const VarName& var, std::string& error);

// A control property as text, as the expectation compares it.
std::string PropertyText(const ui::Control& c, ControlProp p);

// A number or text property of a form or control that a view expectation
// names (position, size, interval, caption, the drawing's size, a side of
// the last box drawn in a colour); false with error when there is no such
// value (no box of that colour has been drawn since the last clear).
bool ViewPropertyText(const ui::Form& f, const ViewRef& v, std::string& text, std::string& error);
bool ViewPropertyText(const ui::Control& c, const ViewRef& v, std::string& text,
                      std::string& error);

}  // namespace dp::script
