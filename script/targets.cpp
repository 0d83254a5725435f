// Name lookups of the scenario runner.
#include "script/targets.h"

#include <algorithm>
#include <set>

namespace dp::script {

ui::Form* FindForm(const std::string& name, std::string& error) {
  ui::Form* f = ui::Desktop::Get().FindForm(name);
  if (f) return f;
  std::string known;
  for (ui::Form* g : ui::Desktop::Get().Forms()) known += (known.empty() ? "" : ", ") + g->Name();
  error = "unknown form " + name + (known.empty() ? " (no forms exist yet)" : " (forms: " + known + ")");
  return nullptr;
}

ui::Control* FindControl(const ControlRef& ref, std::string& error) {
  ui::Form* f = FindForm(ref.form, error);
  if (!f) return nullptr;
  if (!f->IsLoaded()) {
    error = "form " + ref.form + " is not loaded, so " + ref.Text() + " does not exist";
    return nullptr;
  }
  int lo = 0, hi = -1, count = 0;
  bool array = false;
  for (const auto& c : f->Controls()) {
    if (c->Name() != ref.control) continue;
    if (count == 0) lo = hi = c->Index();
    lo = std::min(lo, c->Index());
    hi = std::max(hi, c->Index());
    array = array || c->InArray();
    ++count;
  }
  if (count == 0) {
    error = "form " + ref.form + " has no control " + ref.control;
    return nullptr;
  }
  if (array && !ref.hasIndex) {
    error = ref.form + "." + ref.control + " is a control array (" + std::to_string(lo) + ".." +
            std::to_string(hi) + "): give an index";
    return nullptr;
  }
  if (!array && ref.hasIndex) {
    error = ref.form + "." + ref.control + " is a lone control, not an array: write it without an index";
    return nullptr;
  }
  ui::Control* c = f->Find(ref.control, ref.hasIndex ? ref.index : 0);
  if (!c) {
    error = ref.Text() + " does not exist (" + ref.control + " has indexes " + std::to_string(lo) + ".." +
            std::to_string(hi) + (hi - lo + 1 == count ? "" : ", with gaps") + ")";
    return nullptr;
  }
  return c;
}

const VarRef* FindVar(const VarName& var, std::string& error) {
  const VarRef* v = Registry::Global().Find(var.name);
  if (!v) {
    error = "unknown variable " + var.name;
    return nullptr;
  }
  if (v->IsArray() && !var.hasIndex) {
    error = var.name + " is an array (" + std::to_string(v->Lo()) + ".." + std::to_string(v->Hi()) +
            "): give an element";
    return nullptr;
  }
  if (!v->IsArray() && var.hasIndex) {
    error = var.name + " is not an array: write it without an index";
    return nullptr;
  }
  if (!v->InRange(var.index)) {
    error = var.Text() + " is outside " + var.name + "(" + std::to_string(v->Lo()) + ".." +
            std::to_string(v->Hi()) + ")";
    return nullptr;
  }
  return v;
}

std::string PropertyText(const ui::Control& c, ControlProp p) {
  switch (p) {
    case ControlProp::Caption: return c.Caption();
    case ControlProp::Text: return c.Text();
    case ControlProp::BackColor: return c.BackColor().ToText();
    case ControlProp::ForeColor: return c.ForeColor().ToText();
    case ControlProp::Enabled: return c.Enabled() ? "true" : "false";
    case ControlProp::Visible: return c.Visible() ? "true" : "false";
    case ControlProp::Focused: return c.Focused() ? "true" : "false";
  }
  return "";
}

}  // namespace dp::script
