// Name lookups of the scenario runner.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "script/targets.h"

namespace dp::script {

// On success error is left as it was, so callers must test the returned pointer and not the text.
ui::Form* FindForm(const std::string& name, std::string& error) {
  ui::Form* f = ui::Desktop::Get().FindForm(name);
  if (f) return f;
  std::string known;
  // Lists the forms that exist so that a misspelt name can be corrected from the message. With no
  // forms the list stays empty and the message says so instead.
  for (ui::Form* g : ui::Desktop::Get().Forms()) known += (known.empty() ? "" : ", ") + g->Name();
  error = "unknown form " + name +
          (known.empty() ? " (no forms exist yet)" : " (forms: " + known + ")");
  return nullptr;
}

ui::Control* FindControl(const ControlRef& ref, std::string& error) {
  ui::Form* f = FindForm(ref.form, error);
  if (!f) return nullptr;
  // A form can be on the desktop without being loaded. This is checked before the controls are
  // searched, so that the message blames the form and not the control name.
  if (!f->IsLoaded()) {
    error = "form " + ref.form + " is not loaded, so " + ref.Text() + " does not exist";
    return nullptr;
  }
  // The scan collects the index range and number of controls with this name, which the checks and
  // messages below need before the index itself is tried.
  int lo = 0, hi = -1, count = 0;
  bool array = false;
  for (const auto& c : f->Controls()) {
    if (c->Name() != ref.control) continue;
    // The first match sets both ends. Without this, lo would keep its starting 0 and an array
    // numbered from 1 would be reported as starting at 0.
    if (count == 0) lo = hi = c->Index();
    lo = std::min(lo, c->Index());
    hi = std::max(hi, c->Index());
    // Membership decides, not the count, so an array with a single element still has to be
    // addressed with an index.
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
    error = ref.form + "." + ref.control +
            " is a lone control, not an array: write it without an index";
    return nullptr;
  }
  // Past the checks above, an array reference carries an index and a lone control does not; the
  // lone control is looked up as index 0.
  ui::Control* c = f->Find(ref.control, ref.hasIndex ? ref.index : 0);
  if (!c) {
    // A range without holes has hi - lo + 1 members. Indexes 1, 2 and 4 span 4 places but count 3,
    // so the message adds ", with gaps".
    error = ref.Text() + " does not exist (" + ref.control + " has indexes " + std::to_string(lo) +
            ".." + std::to_string(hi) + (hi - lo + 1 == count ? "" : ", with gaps") + ")";
    return nullptr;
  }
  return c;
}

// Returns the whole variable, not the element: the caller still has to apply var.index, which has
// been checked by then. The two checks on whether an index belongs there come before the range
// check, so that a missing index is not reported as one out of range.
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
  // Plain variables pass through here too, with the index that VarName holds when the line gave
  // none.
  if (!v->InRange(var.index)) {
    error = var.Text() + " is outside " + var.name + "(" + std::to_string(v->Lo()) + ".." +
            std::to_string(v->Hi()) + ")";
    return nullptr;
  }
  return v;
}

// Colours come out in their ToText form and switches as "true" or "false", so expected values have
// to be compared in the same form.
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
  // Reached only for a value that matches none of the cases above.
  return "";
}

// Writes text only when it returns true and error only when it returns false.
bool ViewPropertyText(const ui::Form& f, const ViewRef& v, std::string& text, std::string& error) {
  const std::string& p = v.prop;
  if (p == "left")
    text = std::to_string(f.Left());
  else if (p == "top")
    text = std::to_string(f.Top());
  else if (p == "width")
    text = std::to_string(f.Width());
  else if (p == "height")
    text = std::to_string(f.Height());
  else if (p == "caption")
    text = f.Caption();
  else if (p == "topmost")
    text = f.TopMost() ? "true" : "false";
  else {
    error = "forms have no number or text property " + p;
    return false;
  }
  return true;
}

bool ViewPropertyText(const ui::Control& c, const ViewRef& v, std::string& text,
                      std::string& error) {
  const std::string& p = v.prop;
  if (p == "left")
    text = std::to_string(c.Left());
  else if (p == "top")
    text = std::to_string(c.Top());
  else if (p == "width")
    text = std::to_string(c.Width());
  else if (p == "height")
    text = std::to_string(c.Height());
  else if (p == "interval") {
    // The kind is checked first so that a wrong control gives an error that names its kind, rather
    // than a meaningless interval.
    if (c.Kind() != ui::ControlKind::Timer) {
      error = c.Id() + " is a " + ui::KindName(c.Kind()) + ", not a timer: it has no interval";
      return false;
    }
    text = std::to_string(c.Interval());
  } else if (p == "drawing" || p == "box") {
    if (c.Kind() != ui::ControlKind::PictureBox) {
      error = c.Id() + " is a " + ui::KindName(c.Kind()) + ", not a picture box: it has no drawing";
      return false;
    }
    // The drawing's size is its number of operations. It returns here because the rest of the
    // branch needs a box colour, which only `box` carries.
    if (p == "drawing") {
      text = std::to_string(c.Drawing().size());
      return true;
    }
    const Color colour = Color::Palette(v.boxColour);
    const ui::DrawOp* last = nullptr;
    // Runs to the end without stopping, so a box drawn later replaces an earlier one of the same
    // colour.
    for (const ui::DrawOp& op : c.Drawing())
      if (op.kind == ui::DrawOp::Box && op.color == colour) last = &op;
    if (!last) {
      error = "no box in colour " + std::to_string(v.boxColour) + " is drawn in " + c.Id() + " (" +
              std::to_string(c.Drawing().size()) + " drawing operations since it was cleared)";
      return false;
    }
    const std::string& side = v.boxProp;
    // A box may be drawn from any corner, so the sides are sorted out here. From (50, 20) to (10,
    // 80) gives left 10, right 50, top 20, bottom 80, width 40 and height 60. Any side name not
    // listed is taken as the height.
    const int value = side == "left"     ? std::min(last->x1, last->x2)
                      : side == "right"  ? std::max(last->x1, last->x2)
                      : side == "top"    ? std::min(last->y1, last->y2)
                      : side == "bottom" ? std::max(last->y1, last->y2)
                      : side == "width"  ? std::abs(last->x2 - last->x1)
                                         : std::abs(last->y2 - last->y1);
    text = std::to_string(value);
  } else {
    error = "controls have no property " + p + " of this kind";
    return false;
  }
  return true;
}

}  // namespace dp::script
