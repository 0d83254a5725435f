// JSON rendering of forms, controls, variables and the machine.
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/registry.h"
#include "script/compare.h"
#include "script/state_dump.h"
#include "sim/machine_control.h"
#include "ui/form.h"
#include "ui/launcher.h"
#include "ui/msgbox.h"

namespace dp::script {

namespace {

using Json = nlohmann::ordered_json;

// Goes by the variable's text, so that a whole number stays whole: "12" becomes the integer 12,
// while "0.5" or "1E+10" has a point or exponent and becomes a floating number. Text variables
// stay strings even when they look like numbers.
Json ValueJson(const VarRef& v, int i) {
  if (v.IsText()) return v.Text(i);
  std::string t = v.Text(i);
  if (auto n = StrictNumber(t)) {
    if (t.find_first_of(".eE") == std::string::npos) return static_cast<int64_t>(*n);
    return *n;
  }
  return t;  // inf / nan of a float
}

Json ControlJson(const ui::Control& c) {
  Json j;
  j["kind"] = ui::KindName(c.Kind());
  // A timer has no text, colours or focus to report, so it returns early, and its enabled flag
  // comes from the timer's own setting.
  if (c.Kind() == ui::ControlKind::Timer) {
    j["interval"] = c.Interval();
    j["enabled"] = c.TimerEnabled();
    return j;
  }
  if (c.Kind() == ui::ControlKind::TextBox)
    j["text"] = c.Text();
  else
    j["caption"] = c.Caption();
  j["backcolor"] = c.BackColor().ToText();
  j["forecolor"] = c.ForeColor().ToText();
  j["enabled"] = c.Enabled();
  j["visible"] = c.Visible();
  // Written only when true; a missing key means the control has no focus. The modal and active
  // keys of a form work the same way.
  if (c.Focused()) j["focused"] = true;
  if (c.Kind() == ui::ControlKind::PictureBox) j["drawing"] = c.Drawing().size();
  return j;
}

}  // namespace

std::string DumpState(const sim::MachineControl* machine, const std::string& programState) {
  Json root;
  DateTime now = CurrentDateTime();
  char when[40];
  std::snprintf(when, sizeof when, "%s %s.%03d", now.DateText().c_str(), now.TimeText().c_str(),
                now.millisecond);
  root["time"] = when;
  root["program"] = programState;
  Json forms = Json::object();
  for (ui::Form* f : ui::Desktop::Get().Forms()) {
    // A form that is not loaded is still listed, but without background colour or controls.
    Json fj;
    fj["loaded"] = f->IsLoaded();
    fj["visible"] = f->IsVisible();
    if (f->IsModal()) fj["modal"] = true;
    if (ui::Desktop::Get().ActiveForm() == f) fj["active"] = true;
    fj["caption"] = f->Caption();
    if (f->IsLoaded()) {
      fj["backcolor"] = f->BackColor().ToText();
      Json controls = Json::object();
      for (const auto& c : f->Controls()) controls[c->Id()] = ControlJson(*c);
      fj["controls"] = std::move(controls);
    }
    forms[f->Name()] = std::move(fj);
  }
  root["forms"] = std::move(forms);
  Json vars = Json::object();
  for (const auto& [name, v] : Registry::Global().All()) {
    if (!v.IsArray()) {
      vars[name] = ValueJson(v, 0);
      continue;
    }
    Json a;
    // The lower bound goes with the values because JSON arrays count from 0: with lo at 1,
    // values[2] is element 3.
    a["lo"] = v.Lo();
    Json values = Json::array();
    for (int i = v.Lo(); i <= v.Hi(); ++i) values.push_back(ValueJson(v, i));
    a["values"] = std::move(values);
    vars[name] = std::move(a);
  }
  root["variables"] = std::move(vars);
  Json box;
  box["count"] = ui::MsgBoxCount();
  box["last"] = ui::LastMsgBox().text;
  root["msgbox"] = std::move(box);
  root["launched"] = ui::LastStartedCommandLine();
  if (machine) {
    // Parsing with exceptions off gives a discarded value for text that is not JSON; the raw text
    // then goes in as a string, so the rest of the dump is not lost.
    Json m = Json::parse(machine->StateJson(), nullptr, false);
    root["machine"] = m.is_discarded() ? Json(machine->StateJson()) : m;
  }
  // Record buffers hold the bytes of their files (caption texts in the
  // station's code page, garbage from a damaged file): bytes that are not
  // UTF-8 show as U+FFFD instead of failing the dump.
  return root.dump(1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace dp::script
