// Expectations: control properties, variables, forms, message boxes, the
// simulated PLC's registers, program starts and the program's own state.
#include "script/compare.h"
#include "script/evaluate.h"
#include "script/stored_files.h"
#include "script/stored_records.h"
#include "script/targets.h"
#include "sim/machine_control.h"
#include "ui/form.h"
#include "ui/launcher.h"
#include "ui/msgbox.h"

namespace dp::script {

namespace {

using R = Outcome::Result;

// An Error counts as a fault of the scenario line: a wait gives up on it at once, whereas it keeps
// polling on a Failed result. Use it only for what more running time cannot cure.
Outcome Error(std::string what) {
  Outcome o;
  o.result = R::Error;
  o.error = std::move(what);
  return o;
}

// Failed means the value may still change, so a wait evaluates again after the next loop step and
// reports the last actual and note if time runs out.
Outcome Compared(bool held, std::string actual, std::string note = {}) {
  Outcome o;
  o.result = held ? R::Held : R::Failed;
  o.actual = std::move(actual);
  o.note = std::move(note);
  return o;
}

// showQuoted affects only how the actual value looks in the report; the comparison uses the raw
// text. CompareValues fills note when a side that must be a number is not one.
Outcome CompareText(const std::string& actual, const Expectation& e, bool showQuoted) {
  std::string note;
  bool held = CompareValues(actual, e.op, e.value, note);
  return Compared(held, showQuoted ? Quote(actual) : actual, note);
}

Outcome ControlOutcome(const Expectation& e, const EvalEnv& env) {
  // Checked before the lookup, so a line placed ahead of start gets this message and not one about
  // an unknown control.
  if (!env.started)
    return Error(e.control.Text() + ": the program is not started yet (start comes first)");
  std::string err;
  ui::Control* c = FindControl(e.control, err);
  if (!c) return Error(err);
  switch (e.prop) {
    case ControlProp::BackColor:
    case ControlProp::ForeColor: {
      Color a = e.prop == ControlProp::BackColor ? c->BackColor() : c->ForeColor();
      // Dereferences e.color unchecked, so an expectation on a colour property must arrive with
      // its colour set; the switches below rely on e.flag in the same way.
      return Compared(CompareColors(a, e.op, *e.color), ColorText(a));
    }
    case ControlProp::Enabled:
    case ControlProp::Visible:
    case ControlProp::Focused: {
      bool a = e.prop == ControlProp::Enabled   ? c->Enabled()
               : e.prop == ControlProp::Visible ? c->Visible()
                                                : c->Focused();
      bool same = a == *e.flag;
      // Any operator other than == is taken as !=. With a control disabled and the expectation
      // "enabled != true", same is false and the result is Held.
      return Compared(e.op == Op::Eq ? same : !same, a ? "true" : "false");
    }
    case ControlProp::Caption:
    case ControlProp::Text: {
      Outcome o = CompareText(PropertyText(*c, e.prop), e, true);
      bool isBox = c->Kind() == ui::ControlKind::TextBox;
      // On a failure these two hints replace the comparison's own note, because asking for the
      // wrong one of text and caption explains the mismatch better. A comparison that held gets no
      // hint.
      if (o.result == R::Failed && e.prop == ControlProp::Text && !isBox)
        o.note = std::string("a ") + ui::KindName(c->Kind()) + " shows its caption, not a text";
      if (o.result == R::Failed && e.prop == ControlProp::Caption && isBox)
        o.note = "a text box shows its text, not a caption";
      return o;
    }
  }
  return Error("unknown property");
}

Outcome ViewOutcome(const Expectation& e, const EvalEnv& env) {
  const ViewRef& v = e.view;
  if (!env.started) return Error(v.Text() + ": the program is not started yet (start comes first)");
  std::string err, text;
  // Without a control the view names a property of the form itself. Colour and topmost are
  // compared by their own types; whatever else the form offers goes through ViewPropertyText as
  // text.
  if (!v.hasControl) {
    ui::Form* f = FindForm(v.form, err);
    if (!f) return Error(err);
    if (v.prop == "backcolor")
      return Compared(CompareColors(f->BackColor(), e.op, *e.color), ColorText(f->BackColor()));
    if (v.prop == "topmost") {
      const bool same = f->TopMost() == *e.flag;
      return Compared(e.op == Op::Eq ? same : !same, f->TopMost() ? "true" : "false");
    }
    if (!ViewPropertyText(*f, v, text, err)) return Error(err);
    return CompareText(text, e, v.prop == "caption");
  }
  ui::Control* c = FindControl(v.control, err);
  if (!c) return Error(err);
  if (!ViewPropertyText(*c, v, text, err)) {
    // No box of that colour yet: a value a wait can still see come.
    if (v.prop == "box" && c->Kind() == ui::ControlKind::PictureBox)
      return Compared(false, "(no such box)", err);
    return Error(err);
  }
  return CompareText(text, e, false);
}

// Loaded is tested first, so an unloaded form reads "unloaded" whatever its visible flag says.
std::string FormStateText(const ui::Form& f) {
  if (!f.IsLoaded()) return "unloaded";
  return f.IsVisible() ? "shown" : "hidden";
}

}  // namespace

// Evaluates once, without waiting or counting: the runner calls it a single time for an expect and
// after every loop step for a wait, and does the counting from the Outcome.
Outcome Evaluate(const Expectation& e, const EvalEnv& env) {
  using K = Expectation::Kind;
  switch (e.kind) {
    case K::Control: return ControlOutcome(e, env);
    case K::View: return ViewOutcome(e, env);
    case K::Var: {
      std::string err;
      const VarRef* v = FindVar(e.var, err);
      if (!v) return Error(err);
      // Variables are compared without asking whether the program has started. A text variable is
      // shown in quotes in the report, a number bare.
      return CompareText(v->Text(e.var.index), e, v->IsText());
    }
    case K::Form: {
      if (!env.started)
        return Error("form " + e.form + ": the program is not started yet (start comes first)");
      std::string err;
      ui::Form* f = FindForm(e.form, err);
      if (!f) return Error(err);
      bool held = false;
      switch (e.formState) {
        case FormState::Loaded: held = f->IsLoaded(); break;
        case FormState::Shown: held = f->IsLoaded() && f->IsVisible(); break;
        // Hidden requires a loaded form, so an unloaded one satisfies only Unloaded. Expecting
        // Hidden on it fails with the actual value "unloaded".
        case FormState::Hidden: held = f->IsLoaded() && !f->IsVisible(); break;
        case FormState::Unloaded: held = !f->IsLoaded(); break;
      }
      return Compared(held, FormStateText(*f));
    }
    case K::MsgBox: {
      Outcome o = CompareText(ui::LastMsgBox().text, e, true);
      // Replaces only the reported value; held was already decided by comparing the last box's
      // text.
      if (ui::MsgBoxCount() == 0) o.actual = "(no message box yet)";
      return o;
    }
    case K::Launched: {
      Outcome o = CompareText(ui::LastStartedCommandLine(), e, true);
      if (ui::LastStartedCommandLine().empty()) o.actual = "(no program started)";
      return o;
    }
    case K::Plc:
    case K::PlcWrites: {
      if (!env.machine) return Error("there is no simulated machine in this run");
      if (e.kind == K::PlcWrites)
        return CompareText(std::to_string(env.machine->WriteCount(e.reg)), e, false);
      auto last = env.machine->LastWrite(e.reg);
      // A register with no write yet fails under every operator, so even "!= 5" does not hold
      // until the first write. It is a failure and not an error, which lets a wait see the write
      // come.
      if (!last) return Compared(false, "(never written)");
      return CompareText(std::to_string(*last), e, false);
    }
    case K::FileExists:
    case K::FileSize:
    case K::Param: return EvaluateStoredFile(e);
    case K::Solution:
    case K::History: return EvaluateStoredRecord(e);
    case K::Program: {
      const char* state = !env.started ? "not started" : env.ended ? "ended" : "running";
      bool running = env.started && !env.ended;
      // The opposite of running is ended, not merely "not running". Before start both forms of the
      // expectation fail, with "not started" as the actual value.
      return Compared(e.running ? running : env.started && env.ended, state);
    }
  }
  return Error("unknown expectation");
}

}  // namespace dp::script
