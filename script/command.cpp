// The grammar of scenario lines.
#include "script/command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/registry.h"

namespace dp::script {

std::string ControlRef::Text() const {
  std::string t = form + "." + control;
  if (hasIndex) t += "(" + std::to_string(index) + ")";
  return t;
}

std::string VarName::Text() const {
  return hasIndex ? name + "(" + std::to_string(index) + ")" : name;
}

const char* PropName(ControlProp p) {
  switch (p) {
    case ControlProp::Caption: return "caption";
    case ControlProp::Text: return "text";
    case ControlProp::BackColor: return "backcolor";
    case ControlProp::ForeColor: return "forecolor";
    case ControlProp::Enabled: return "enabled";
    case ControlProp::Visible: return "visible";
    case ControlProp::Focused: return "focused";
  }
  return "?";
}

namespace {

bool IsIdentifier(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s.front()))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::optional<ControlProp> PropFrom(std::string_view s) {
  if (s == "caption") return ControlProp::Caption;
  if (s == "text") return ControlProp::Text;
  if (s == "backcolor") return ControlProp::BackColor;
  if (s == "forecolor") return ControlProp::ForeColor;
  if (s == "enabled") return ControlProp::Enabled;
  if (s == "visible") return ControlProp::Visible;
  if (s == "focused") return ControlProp::Focused;
  return std::nullopt;
}

std::optional<Key> KeyFrom(std::string_view s) {
  if (s == "enter") return Key::Enter;
  if (s == "up") return Key::Up;
  if (s == "down") return Key::Down;
  if (s == "escape") return Key::Escape;
  if (s == "backspace") return Key::Backspace;
  return std::nullopt;
}

bool Seconds(const Token& t, double& out, std::string& error) {
  auto v = t.quoted ? std::nullopt : StrictNumber(t.text);
  if (!v || !std::isfinite(*v) || *v < 0) {
    error = "\"" + t.text + "\" is not a number of seconds";
    return false;
  }
  out = *v;
  return true;
}

bool Register(const Token& t, int& out, std::string& error) {
  if (t.quoted || !ParseInt(t.text, out) || out < 0) {
    error = "\"" + t.text + "\" is not a register number";
    return false;
  }
  return true;
}

bool VarFrom(const Token& t, VarName& out, std::string& error) {
  if (t.quoted || !ParseVarName(t.text, out.name, out.index, out.hasIndex)) {
    error = "\"" + t.text + "\" is not a variable name (NAME, NAME(i), FORM.NAME or FORM.NAME(i))";
    return false;
  }
  auto dot = out.name.find('.');
  bool ok = dot == std::string::npos
                ? IsIdentifier(out.name)
                : IsIdentifier(std::string_view(out.name).substr(0, dot)) &&
                      IsIdentifier(std::string_view(out.name).substr(dot + 1));
  if (!ok) {
    error = "\"" + t.text + "\" is not a variable name (NAME, NAME(i), FORM.NAME or FORM.NAME(i))";
    return false;
  }
  return true;
}

std::string Joined(const std::vector<Token>& tokens, size_t first, size_t last) {
  std::string s;
  for (size_t i = first; i < last; ++i) {
    if (!s.empty()) s += ' ';
    s += tokens[i].quoted ? Quote(tokens[i].text) : tokens[i].text;
  }
  return s;
}

bool Count(const std::vector<Token>& tokens, size_t n, const char* usage, std::string& error) {
  if (tokens.size() == n) return true;
  error = std::string("expected: ") + usage;
  return false;
}

// A whole number lo..hi written bare.
bool WholeNumber(const Token& t, long long lo, long long hi, const char* what, long long& out, std::string& error) {
  long long v = 0;
  auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
  bool ok = !t.quoted && !t.text.empty() && r.ec == std::errc() && r.ptr == t.text.data() + t.text.size();
  if (!ok || v < lo || v > hi) {
    error = "\"" + t.text + "\" is not " + what + " (a whole number " + std::to_string(lo) + ".." +
            std::to_string(hi) + ")";
    return false;
  }
  out = v;
  return true;
}

// F R of a parameter record: file 0..32767, record 1..32767.
bool ParamAddress(const Token& f, const Token& r, int& file, int& record, std::string& error) {
  long long a = 0, b = 0;
  if (!WholeNumber(f, 0, 32767, "a parameter file number", a, error) ||
      !WholeNumber(r, 1, 32767, "a record number", b, error))
    return false;
  file = static_cast<int>(a);
  record = static_cast<int>(b);
  return true;
}

// OP VALUE for values compared as numbers or texts.
bool OpValue(const Token& opTok, const Token& valTok, Expectation& e, std::string& error) {
  auto op = opTok.quoted ? std::nullopt : ParseOp(opTok.text);
  if (!op) {
    error = "\"" + opTok.text + "\" is not an operator (==, !=, <, <=, >, >=, ~=)";
    return false;
  }
  e.op = *op;
  e.value = Expected{valTok.text, valTok.quoted};
  if (IsOrdering(*op) && !StrictNumber(valTok.text)) {
    error = std::string("operator ") + OpText(*op) + " needs a number, not \"" + valTok.text + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool ParseControlRef(const std::string& text, ControlRef& out, std::string* prop, std::string& error) {
  auto bad = [&](const std::string& why) {
    error = "\"" + text + "\" is not a control (" + why + "; write FORM.CONTROL(i) or FORM.CONTROL)";
    return false;
  };
  out = ControlRef{};
  auto dot = text.find('.');
  if (dot == std::string::npos) return bad("no form name");
  out.form = text.substr(0, dot);
  if (!IsIdentifier(out.form)) return bad("bad form name");
  size_t i = dot + 1;
  size_t start = i;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  out.control = text.substr(start, i - start);
  if (!IsIdentifier(out.control)) return bad("bad control name");
  if (i < text.size() && text[i] == '(') {
    auto close = text.find(')', i);
    if (close == std::string::npos) return bad("index without its closing bracket");
    if (!ParseInt(std::string_view(text).substr(i + 1, close - i - 1), out.index))
      return bad("the index is not a whole number");
    out.hasIndex = true;
    i = close + 1;
  }
  if (prop) prop->clear();
  if (i == text.size()) return true;
  if (text[i] != '.' || !prop) return bad("unexpected \"" + text.substr(i) + "\"");
  *prop = text.substr(i + 1);
  if (prop->empty()) return bad("no property after the dot");
  return true;
}

bool ParseExpectation(const std::vector<Token>& tokens, size_t first, size_t last, Expectation& e,
                      std::string& error) {
  e = Expectation{};
  const size_t n = last - first;
  if (n == 0) {
    error = "an expectation is missing";
    return false;
  }
  e.source = Joined(tokens, first, last);
  const Token* t = &tokens[first];
  const std::string& head = t[0].text;
  auto need = [&](size_t words, const char* usage) {
    if (n == words) return true;
    error = std::string("expected: ") + usage;
    return false;
  };
  if (!t[0].quoted && head == "var") {
    if (!need(4, "var NAME OP VALUE")) return false;
    e.kind = Expectation::Kind::Var;
    return VarFrom(t[1], e.var, error) && OpValue(t[2], t[3], e, error);
  }
  if (!t[0].quoted && head == "form") {
    if (!need(3, "form FORM loaded|shown|hidden|unloaded")) return false;
    e.kind = Expectation::Kind::Form;
    e.form = t[1].text;
    if (t[1].quoted || !IsIdentifier(e.form)) {
      error = "\"" + e.form + "\" is not a form name";
      return false;
    }
    const std::string& s = t[2].text;
    if (s == "loaded") e.formState = FormState::Loaded;
    else if (s == "shown") e.formState = FormState::Shown;
    else if (s == "hidden") e.formState = FormState::Hidden;
    else if (s == "unloaded") e.formState = FormState::Unloaded;
    else {
      error = "\"" + s + "\" is not a form state (loaded, shown, hidden, unloaded)";
      return false;
    }
    return true;
  }
  if (!t[0].quoted && (head == "msgbox" || head == "launched")) {
    if (!need(3, head == "msgbox" ? "msgbox OP \"text\"" : "launched OP \"command line\"")) return false;
    e.kind = head == "msgbox" ? Expectation::Kind::MsgBox : Expectation::Kind::Launched;
    return OpValue(t[1], t[2], e, error);
  }
  if (!t[0].quoted && (head == "plc" || head == "plcwrites")) {
    bool writes = head == "plcwrites";
    if (!need(4, writes ? "plcwrites REGISTER OP N" : "plc REGISTER OP VALUE")) return false;
    e.kind = writes ? Expectation::Kind::PlcWrites : Expectation::Kind::Plc;
    if (!Register(t[1], e.reg, error) || !OpValue(t[2], t[3], e, error)) return false;
    if (!StrictNumber(t[3].text)) {
      error = "\"" + t[3].text + "\" is not a number";
      return false;
    }
    return true;
  }
  if (!t[0].quoted && head == "file") {
    if (n == 3) {
      e.kind = Expectation::Kind::FileExists;
      e.path = t[1].text;
      if (!t[2].quoted && t[2].text == "exists") e.exists = true;
      else if (!t[2].quoted && t[2].text == "missing") e.exists = false;
      else {
        error = "\"" + t[2].text + "\" is not a file state (exists, missing)";
        return false;
      }
      return true;
    }
    if (n != 5 || t[2].quoted || t[2].text != "size") {
      error = "expected: file \"PATH\" exists|missing, or file \"PATH\" size OP N";
      return false;
    }
    e.kind = Expectation::Kind::FileSize;
    e.path = t[1].text;
    if (!OpValue(t[3], t[4], e, error)) return false;
    long long bytes = 0;
    return WholeNumber(t[4], 0, kMaxScenarioFileBytes, "a size in bytes", bytes, error);
  }
  if (!t[0].quoted && head == "param") {
    if (!need(5, "param F R OP VALUE")) return false;
    e.kind = Expectation::Kind::Param;
    return ParamAddress(t[1], t[2], e.paramFile, e.paramRecord, error) && OpValue(t[3], t[4], e, error);
  }
  if (!t[0].quoted && head == "program") {
    if (!need(2, "program running|ended")) return false;
    e.kind = Expectation::Kind::Program;
    if (t[1].text == "running") e.running = true;
    else if (t[1].text == "ended") e.running = false;
    else {
      error = "\"" + t[1].text + "\" is not a program state (running, ended)";
      return false;
    }
    return true;
  }
  if (t[0].quoted || head.find('.') == std::string::npos) {
    error = "\"" + head +
            "\" is not an expectation (FORM.CONTROL(i).PROPERTY, var, form, msgbox, plc, plcwrites, "
            "launched, program, file, param)";
    return false;
  }
  e.kind = Expectation::Kind::Control;
  std::string prop;
  if (!ParseControlRef(head, e.control, &prop, error)) return false;
  auto p = PropFrom(prop);
  if (!p) {
    error = prop.empty() ? "\"" + head + "\" names no property (caption, text, backcolor, forecolor, enabled, "
                                         "visible, focused)"
                         : "\"" + prop + "\" is not a property (caption, text, backcolor, forecolor, "
                                         "enabled, visible, focused)";
    return false;
  }
  e.prop = *p;
  if (!need(3, "FORM.CONTROL(i).PROPERTY OP VALUE")) return false;
  if (!OpValue(t[1], t[2], e, error)) {
    // Colours and switches have their own values; only the operator matters here.
    if (*p == ControlProp::Caption || *p == ControlProp::Text || !ParseOp(t[1].text)) return false;
    error.clear();
    e.op = *ParseOp(t[1].text);
  }
  if (*p == ControlProp::BackColor || *p == ControlProp::ForeColor) {
    if (e.op != Op::Eq && e.op != Op::Ne) {
      error = "colours compare with == or != only";
      return false;
    }
    e.color = Color::Parse(t[2].text);
    if (!e.color) {
      error = "\"" + t[2].text + "\" is not a colour (a palette number 0..15 or #RRGGBB)";
      return false;
    }
  } else if (*p == ControlProp::Enabled || *p == ControlProp::Visible || *p == ControlProp::Focused) {
    if (e.op != Op::Eq && e.op != Op::Ne) {
      error = std::string(PropName(*p)) + " compares with == or != only";
      return false;
    }
    e.flag = ParseSwitch(t[2].text);
    if (!e.flag) {
      error = "\"" + t[2].text + "\" is not a switch value (true/false, 1/0)";
      return false;
    }
  }
  return true;
}

bool ParseCommand(const std::vector<Token>& tokens, Command& c, std::string& error) {
  c = Command{};
  const std::string& head = tokens[0].text;
  const size_t n = tokens.size();
  using K = Command::Kind;
  if (tokens[0].quoted) {
    error = "a line must start with a command, not a quoted text";
    return false;
  }
  auto control = [&](const char* usage) {
    if (n < 2) {
      error = std::string("expected: ") + usage;
      return false;
    }
    return ParseControlRef(tokens[1].text, c.control, nullptr, error);
  };
  auto formName = [&](const Token& t) {
    if (t.quoted || !IsIdentifier(t.text)) {
      error = "\"" + t.text + "\" is not a form name";
      return false;
    }
    c.form = t.text;
    return true;
  };
  if (head == "root") {
    c.kind = K::Root;
    if (!Count(tokens, 2, "root DIR", error)) return false;
    c.text = tokens[1].text;
    return true;
  }
  if (head == "clock") {
    c.kind = K::Clock;
    std::string when;
    if (n == 2) when = tokens[1].text;
    else if (n == 3) when = tokens[1].text + " " + tokens[2].text;
    else {
      error = "expected: clock YYYY-MM-DD HH:MM:SS";
      return false;
    }
    if (!ParseDateTime(when, c.clock)) {
      error = "\"" + when + "\" is not a date and time (YYYY-MM-DD HH:MM:SS)";
      return false;
    }
    return true;
  }
  if (head == "start" || head == "dump") {
    c.kind = head == "start" ? K::Start : K::Dump;
    return Count(tokens, 1, head.c_str(), error);
  }
  if (head == "click" || head == "focus") {
    c.kind = head == "click" ? K::Click : K::Focus;
    const char* usage = head == "click" ? "click FORM.CONTROL(i)" : "focus FORM.CONTROL(i)";
    return control(usage) && Count(tokens, 2, usage, error);
  }
  if (head == "type") {
    c.kind = K::Type;
    if (!control("type FORM.CONTROL(i) \"text\"") || !Count(tokens, 3, "type FORM.CONTROL(i) \"text\"", error))
      return false;
    c.text = tokens[2].text;
    return true;
  }
  if (head == "key") {
    c.kind = K::Key;
    const char* usage = "key FORM.CONTROL(i) enter|up|down|escape|backspace";
    if (!control(usage) || !Count(tokens, 3, usage, error)) return false;
    auto k = tokens[2].quoted ? std::nullopt : KeyFrom(tokens[2].text);
    if (!k) {
      error = "\"" + tokens[2].text + "\" is not a key (enter, up, down, escape, backspace)";
      return false;
    }
    c.key = *k;
    return true;
  }
  if (head == "set") {
    if (!Count(tokens, 3, "set FORM.CONTROL(i).text \"text\" or set NAME VALUE", error)) return false;
    const std::string& target = tokens[1].text;
    size_t dots = std::count(target.begin(), target.end(), '.');
    if (dots >= 2) {
      c.kind = K::SetText;
      std::string prop;
      if (!ParseControlRef(target, c.control, &prop, error)) return false;
      if (prop != "text") {
        error = "only the text of a control can be set (FORM.CONTROL(i).text), not \"" + prop + "\"";
        return false;
      }
    } else {
      c.kind = K::SetVar;
      if (!VarFrom(tokens[1], c.var, error)) return false;
    }
    c.text = tokens[2].text;
    return true;
  }
  if (head == "answer") {
    c.kind = K::Answer;
    const char* usage = "answer yes|no|ok [COUNT|always]";
    if (n < 2 || n > 3) {
      error = std::string("expected: ") + usage;
      return false;
    }
    const std::string& a = tokens[1].text;
    if (a == "yes") c.answer = ui::MsgResult::Yes;
    else if (a == "no") c.answer = ui::MsgResult::No;
    else if (a == "ok") c.answer = ui::MsgResult::Ok;
    else {
      error = "\"" + a + "\" is not an answer (yes, no, ok)";
      return false;
    }
    if (n == 3) {
      if (tokens[2].text == "always") c.always = true;
      else if (!ParseInt(tokens[2].text, c.count) || c.count < 1) {
        error = "\"" + tokens[2].text + "\" is not a count of boxes (a whole number from 1, or always)";
        return false;
      }
    }
    return true;
  }
  if (head == "wait") {
    if (n >= 2 && tokens[1].text == "until" && !tokens[1].quoted) {
      c.kind = K::WaitUntil;
      if (n < 5 || tokens[n - 2].quoted || tokens[n - 2].text != "within") {
        error = "expected: wait until EXPECTATION within SECONDS";
        return false;
      }
      return ParseExpectation(tokens, 2, n - 2, c.expect, error) && Seconds(tokens[n - 1], c.seconds, error);
    }
    c.kind = K::Wait;
    return Count(tokens, 2, "wait SECONDS or wait until EXPECTATION within SECONDS", error) &&
           Seconds(tokens[1], c.seconds, error);
  }
  if (head == "machine") {
    c.kind = K::Machine;
    if (n < 2) {
      error = "expected: machine COMMAND ...";
      return false;
    }
    for (size_t i = 1; i < n; ++i) c.words.push_back(tokens[i].text);
    return true;
  }
  if (head == "expect") {
    c.kind = K::Expect;
    return ParseExpectation(tokens, 1, n, c.expect, error);
  }
  if (head == "shot") {
    c.kind = K::Shot;
    if (!Count(tokens, 3, "shot FORM FILE.png", error) || !formName(tokens[1])) return false;
    c.text = tokens[2].text;
    return true;
  }
  if (head == "shots") {
    c.kind = K::Shots;
    if (!Count(tokens, 2, "shots DIR", error)) return false;
    c.text = tokens[1].text;
    return true;
  }
  if (head == "show" || head == "close") {
    c.kind = head == "show" ? K::Show : K::Close;
    return Count(tokens, 2, head == "show" ? "show FORM" : "close FORM", error) && formName(tokens[1]);
  }
  if (head == "log") {
    c.kind = K::Log;
    if (!Count(tokens, 2, "log \"text\"", error)) return false;
    c.text = tokens[1].text;
    return true;
  }
  if (head == "param") {
    c.kind = K::Param;
    if (!Count(tokens, 4, "param F R \"text\"", error) ||
        !ParamAddress(tokens[1], tokens[2], c.paramFile, c.paramRecord, error))
      return false;
    c.text = tokens[3].text;
    std::string_view v = c.text;
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    if (v.size() > 20) {
      error = "a record holds 20 characters, not " + std::to_string(v.size()) + ": " + Quote(c.text);
      return false;
    }
    return true;
  }
  if (head == "install") {
    c.kind = K::InstallDemo;
    if (!Count(tokens, 2, "install demo", error)) return false;
    if (tokens[1].quoted || tokens[1].text != "demo") {
      error = "\"" + tokens[1].text + "\" is not an installation (demo)";
      return false;
    }
    return true;
  }
  if (head == "file") {
    c.kind = K::File;
    const char* usage =
        "file \"PATH\" from \"FIXTURE\" | size N | delete | garbage N SEED";
    if (n < 3 || tokens[2].quoted) {
      error = std::string("expected: ") + usage;
      return false;
    }
    c.path = tokens[1].text;
    const std::string& action = tokens[2].text;
    if (action == "from") {
      c.fileAction = FileAction::From;
      if (!Count(tokens, 4, "file \"PATH\" from \"FIXTURE\"", error)) return false;
      c.text = tokens[3].text;
      return true;
    }
    if (action == "size") {
      c.fileAction = FileAction::Size;
      return Count(tokens, 4, "file \"PATH\" size N", error) &&
             WholeNumber(tokens[3], 0, kMaxScenarioFileBytes, "a size in bytes", c.bytes, error);
    }
    if (action == "delete") {
      c.fileAction = FileAction::Delete;
      return Count(tokens, 3, "file \"PATH\" delete", error);
    }
    if (action == "garbage") {
      c.fileAction = FileAction::Garbage;
      if (!Count(tokens, 5, "file \"PATH\" garbage N SEED", error) ||
          !WholeNumber(tokens[3], 0, kMaxScenarioFileBytes, "a size in bytes", c.bytes, error))
        return false;
      const Token& t = tokens[4];
      auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), c.seed);
      if (t.quoted || t.text.empty() || r.ec != std::errc() || r.ptr != t.text.data() + t.text.size()) {
        error = "\"" + t.text + "\" is not a seed (a whole number from 0)";
        return false;
      }
      return true;
    }
    error = "\"" + action + "\" is not a file action (from, size, delete, garbage)";
    return false;
  }
  error = "unknown command \"" + head + "\"";
  return false;
}

}  // namespace dp::script
