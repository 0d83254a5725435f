// The grammar of scenario lines: each command is one row of a table (its
// words, usage, number of words and argument kinds), and so is each
// expectation of `expect` and `wait until` (its first word, usage, number of
// words and parser), with the control properties in a table of their own.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "core/registry.h"
#include "script/command.h"
#include "script/stored_records.h"
#include "script/view_expect.h"
#include "store/solution_record.h"

namespace dp::script {

// Form Main, control Box and index 3 give "Main.Box(3)", the spelling ParseControlRef reads back.
std::string ControlRef::Text() const {
  std::string t = form + "." + control;
  if (hasIndex) t += "(" + std::to_string(index) + ")";
  return t;
}

// For a form's variable the name already holds the form and its dot, so only the index is added.
std::string VarName::Text() const {
  return hasIndex ? name + "(" + std::to_string(index) + ")" : name;
}

namespace {

// The cast is needed because the character tests are undefined for negative values, which a plain
// char can have for bytes from 128 up.
bool IsIdentifier(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s.front()))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The whole text must be used up: "12x" stops at the x and fails, although out then already holds
// 12. A minus sign is accepted, a plus sign or leading space is not, and a number too large for
// int fails through r.ec.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::optional<Key> KeyFrom(std::string_view s) {
  if (s == "enter") return Key::Enter;
  if (s == "up") return Key::Up;
  if (s == "down") return Key::Down;
  if (s == "escape") return Key::Escape;
  if (s == "backspace") return Key::Backspace;
  return std::nullopt;
}

// The finite test is needed beside the sign test, since a NaN is not below 0 and would slip
// through. Zero is accepted.
bool Seconds(const Token& t, double& out, std::string& error) {
  auto v = t.quoted ? std::nullopt : StrictNumber(t.text);
  if (!v || !std::isfinite(*v) || *v < 0) {
    error = "\"" + t.text + "\" is not a number of seconds";
    return false;
  }
  out = *v;
  return true;
}

// Only the lower bound is checked here; the upper one is that of int.
bool Register(const Token& t, int& out, std::string& error) {
  if (t.quoted || !ParseInt(t.text, out) || out < 0) {
    error = "\"" + t.text + "\" is not a register number";
    return false;
  }
  return true;
}

// ParseVarName takes the index off first. What is left is then split at its first dot, and both
// halves must be identifiers, so a second dot fails because it falls into the second half.
bool VarFrom(const Token& t, VarName& out, std::string& error) {
  if (t.quoted || !ParseVarName(t.text, out.name, out.index, out.hasIndex)) {
    error = "\"" + t.text + "\" is not a variable name (NAME, NAME(i), FORM.NAME or FORM.NAME(i))";
    return false;
  }
  auto dot = out.name.find('.');
  bool ok = dot == std::string::npos ? IsIdentifier(out.name)
                                     : IsIdentifier(std::string_view(out.name).substr(0, dot)) &&
                                           IsIdentifier(std::string_view(out.name).substr(dot + 1));
  if (!ok) {
    error = "\"" + t.text + "\" is not a variable name (NAME, NAME(i), FORM.NAME or FORM.NAME(i))";
    return false;
  }
  return true;
}

// Takes the tokens from first up to, but without, last. Quoted ones get their quotes back, so a
// text with spaces still reads as one word.
std::string Joined(const std::vector<Token>& tokens, size_t first, size_t last) {
  std::string s;
  for (size_t i = first; i < last; ++i) {
    if (!s.empty()) s += ' ';
    s += tokens[i].quoted ? Quote(tokens[i].text) : tokens[i].text;
  }
  return s;
}

// A whole number lo..hi written bare.
bool WholeNumber(const Token& t, long long lo, long long hi, const char* what, long long& out,
                 std::string& error) {
  // Read as long long so that a number beyond the caller's range is still reported against lo and
  // hi; one too large even for that fails through r.ec. Both bounds are themselves allowed, and
  // out is written only on success.
  long long v = 0;
  auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
  bool ok =
      !t.quoted && !t.text.empty() && r.ec == std::errc() && r.ptr == t.text.data() + t.text.size();
  if (!ok || v < lo || v > hi) {
    error = "\"" + t.text + "\" is not " + what + " (a whole number " + std::to_string(lo) + ".." +
            std::to_string(hi) + ")";
    return false;
  }
  out = v;
  return true;
}

// A bare word that is one of names.
bool Listed(const std::vector<std::string>& names, const Token& t, const char* what,
            std::string& error) {
  // The match is exact, including upper and lower case, and a quoted word fails even when its text
  // is in the list.
  if (!t.quoted && std::find(names.begin(), names.end(), t.text) != names.end()) return true;
  error = "\"" + t.text + "\" is not " + what + " (";
  for (size_t i = 0; i < names.size(); ++i) error += (i ? ", " : "") + names[i];
  error += ")";
  return false;
}

// F R of a parameter record: file 0..32767, record 1..32767.
bool ParamAddress(const Token& f, const Token& r, int& file, int& record, std::string& error) {
  // Both numbers go into locals first, so file and record are left alone when either one is wrong.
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
  // The operator must be bare, while the value may be bare or quoted; the quoting is kept in
  // e.value for whoever compares it.
  auto op = opTok.quoted ? std::nullopt : ParseOp(opTok.text);
  if (!op) {
    error = "\"" + opTok.text + "\" is not an operator (==, !=, <, <=, >, >=, ~=)";
    return false;
  }
  e.op = *op;
  e.value = Expected{valTok.text, valTok.quoted};
  // An ordering operator needs a number even if the value is quoted: < "5" passes, < "abc" does
  // not. With the other operators any text will do here. The operator and value are already stored
  // when this fails.
  if (IsOrdering(*op) && !StrictNumber(valTok.text)) {
    error = std::string("operator ") + OpText(*op) + " needs a number, not \"" + valTok.text + "\"";
    return false;
  }
  return true;
}

}  // namespace

// Walks the text once from left to right. "Main.Box(12).text" gives form Main, control Box, index
// 12 and property text. A null prop means that the caller allows no property, and then anything
// after the control is an error.
bool ParseControlRef(const std::string& text, ControlRef& out, std::string* prop,
                     std::string& error) {
  auto bad = [&](const std::string& why) {
    error =
        "\"" + text + "\" is not a control (" + why + "; write FORM.CONTROL(i) or FORM.CONTROL)";
    return false;
  };
  // Cleared first, so nothing of an earlier reference remains; after a failure it may hold the
  // parts read so far.
  out = ControlRef{};
  auto dot = text.find('.');
  if (dot == std::string::npos) return bad("no form name");
  out.form = text.substr(0, dot);
  if (!IsIdentifier(out.form)) return bad("bad form name");
  size_t i = dot + 1;
  size_t start = i;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
    ++i;
  // The name ends at the first character that is no letter, digit or underscore. An empty one, as
  // in "Main.", is caught by the identifier test.
  out.control = text.substr(start, i - start);
  if (!IsIdentifier(out.control)) return bad("bad control name");
  if (i < text.size() && text[i] == '(') {
    auto close = text.find(')', i);
    if (close == std::string::npos) return bad("index without its closing bracket");
    // Only what stands between the brackets is read, so "()" and "( 3)" both fail.
    if (!ParseInt(std::string_view(text).substr(i + 1, close - i - 1), out.index))
      return bad("the index is not a whole number");
    out.hasIndex = true;
    i = close + 1;
  }
  // Emptied so that a caller who asked for a property can tell that none was given: the next line
  // returns true in that case as well.
  if (prop) prop->clear();
  if (i == text.size()) return true;
  // What follows the dot is handed over whole, with any further dots in it; whether it names a
  // property is for the caller to decide.
  if (text[i] != '.' || !prop) return bad("unexpected \"" + text.substr(i) + "\"");
  *prop = text.substr(i + 1);
  if (prop->empty()) return bad("no property after the dot");
  return true;
}

// ---- Expectations: one row each ---------------------------------------------
//
// A row names the expectation's first word (none for a control's property),
// its usage, its number of words and, where two rows share the first word, a
// word at a fixed place that tells them apart. The first row whose words fit
// parses the expectation; a first word that fits no row is told the usages
// of its rows.

namespace {

using EK = Expectation::Kind;

struct ExpectationRow {
  const char* word;  // the first word; nullptr: FORM.CONTROL(i).PROPERTY
  EK kind;
  const char* usage;
  size_t words;       // of the whole expectation
  const char* fixed;  // a word that must stand at fixedAt, or nullptr
  size_t fixedAt;
  // Gets the expectation's first word as t[0] and the word count as n. For a row with a first
  // word, Fits has already checked the count, so the parser may index up to words - 1 without
  // asking; the control row has to check n itself.
  bool (*parse)(const Token* t, size_t n, Expectation& e, std::string& error);
};

// Quotes make a word plain text, so a quoted "var" does not start a variable expectation.
bool IsWord(const Token& t, const char* word) { return !t.quoted && t.text == word; }

// ---- The values a control's property compares with ----

enum class PropValue { Text, Colour, Switch };

// One row serves both directions: PropertyFrom goes from the name to the property and PropName
// back again. The value kind decides how ControlExpectation reads the third word.
struct PropertyRow {
  const char* name;
  ControlProp prop;
  PropValue value;
};

const PropertyRow kControlProperties[] = {
    {"caption", ControlProp::Caption, PropValue::Text},
    {"text", ControlProp::Text, PropValue::Text},
    {"backcolor", ControlProp::BackColor, PropValue::Colour},
    {"forecolor", ControlProp::ForeColor, PropValue::Colour},
    {"enabled", ControlProp::Enabled, PropValue::Switch},
    {"visible", ControlProp::Visible, PropValue::Switch},
    {"focused", ControlProp::Focused, PropValue::Switch},
};

const PropertyRow* PropertyFrom(std::string_view name) {
  for (const PropertyRow& p : kControlProperties)
    if (name == p.name) return &p;
  return nullptr;
}

// "caption, text, ..., box(C).left|top|..." for the error texts.
std::string PropertyList() {
  std::string s;
  for (const std::string& name : ControlPropertyNames()) s += (s.empty() ? "" : ", ") + name;
  return s;
}

// ---- The rows' parsers ----

bool ControlExpectation(const Token* t, size_t n, Expectation& e, std::string& error) {
  // The reference and the property are checked before the number of words, so a misspelt property
  // is named even on a line that is incomplete.
  const std::string& head = t[0].text;
  std::string prop;
  if (!ParseControlRef(head, e.control, &prop, error)) return false;
  const PropertyRow* p = PropertyFrom(prop);
  if (!p) {
    // An empty prop means that the text ended after the control, which gets a message of its own.
    error = prop.empty() ? "\"" + head + "\" names no property (" + PropertyList() + ")"
                         : "\"" + prop + "\" is not a property (" + PropertyList() + ")";
    return false;
  }
  e.prop = p->prop;
  if (n != 3) {
    error = "expected: FORM.CONTROL(i).PROPERTY OP VALUE";
    return false;
  }
  // OpValue refuses an ordering operator whose value is no number. For "enabled < true" that
  // message would mislead, so it is dropped here and the check further down says that only == and
  // != are allowed.
  if (!OpValue(t[1], t[2], e, error)) {
    // Colours and switches have their own values; only the operator matters here.
    if (p->value == PropValue::Text || !ParseOp(t[1].text)) return false;
    error.clear();
    e.op = *ParseOp(t[1].text);
  }
  // A text property is finished here; OpValue has stored all it needs.
  if (p->value == PropValue::Text) return true;
  if (e.op != Op::Eq && e.op != Op::Ne) {
    error = p->value == PropValue::Colour ? std::string("colours compare with == or != only")
                                          : std::string(p->name) + " compares with == or != only";
    return false;
  }
  // The colour is parsed from the word itself, not from the value OpValue stored, so the
  // comparison has a ready colour.
  if (p->value == PropValue::Colour) {
    e.color = Color::Parse(t[2].text);
    if (e.color) return true;
    error = "\"" + t[2].text + "\" is not a colour (a palette number 0..15 or #RRGGBB)";
    return false;
  }
  e.flag = ParseSwitch(t[2].text);
  // Asks whether a value was parsed, not what it is: "false" is a valid switch value and has to
  // pass.
  if (e.flag) return true;
  error = "\"" + t[2].text + "\" is not a switch value (true/false, 1/0)";
  return false;
}

// The && stops at the first failure, so the message is about the leftmost wrong word.
bool VarExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  return VarFrom(t[1], e.var, error) && OpValue(t[2], t[3], e, error);
}

bool FormExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  e.form = t[1].text;
  // A form name is stored before it is checked, as the message is built from it; after a failure
  // e.form holds the bad name.
  if (t[1].quoted || !IsIdentifier(e.form)) {
    error = "\"" + e.form + "\" is not a form name";
    return false;
  }
  static const std::pair<const char*, FormState> kStates[] = {{"loaded", FormState::Loaded},
                                                              {"shown", FormState::Shown},
                                                              {"hidden", FormState::Hidden},
                                                              {"unloaded", FormState::Unloaded}};
  for (const auto& [word, state] : kStates) {
    if (t[2].text != word) continue;
    e.formState = state;
    return true;
  }
  error = "\"" + t[2].text + "\" is not a form state (loaded, shown, hidden, unloaded)";
  return false;
}

// msgbox OP "text", launched OP "command line".
bool OpValueExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  return OpValue(t[1], t[2], e, error);
}

// plc REGISTER OP VALUE, plcwrites REGISTER OP N.
bool RegisterExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  if (!Register(t[1], e.reg, error) || !OpValue(t[2], t[3], e, error)) return false;
  // OpValue asks for a number only with the ordering operators. Registers and write counts are
  // numeric, so this extends the demand to the rest: "plc 100 == on" is refused.
  if (StrictNumber(t[3].text)) return true;
  error = "\"" + t[3].text + "\" is not a number";
  return false;
}

bool ProgramExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  if (t[1].text == "running" || t[1].text == "ended") {
    e.running = t[1].text == "running";
    return true;
  }
  error = "\"" + t[1].text + "\" is not a program state (running, ended)";
  return false;
}

bool FileExistsExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  // The path is taken as written, quoted or bare, and nothing here looks at the disk.
  e.path = t[1].text;
  if (IsWord(t[2], "exists") || IsWord(t[2], "missing")) {
    e.exists = IsWord(t[2], "exists");
    return true;
  }
  error = "\"" + t[2].text + "\" is not a file state (exists, missing)";
  return false;
}

bool FileSizeExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  e.path = t[1].text;
  if (!OpValue(t[3], t[4], e, error)) return false;
  long long bytes = 0;
  // The number is parsed only to check its range; bytes is thrown away and the comparison has the
  // value that OpValue stored.
  return WholeNumber(t[4], 0, kMaxScenarioFileBytes, "a size in bytes", bytes, error);
}

bool ParamExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  return ParamAddress(t[1], t[2], e.paramFile, e.paramRecord, error) &&
         OpValue(t[3], t[4], e, error);
}

bool SolutionExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  long long station = 0;
  // Station and bottle are checked from left to right, so a wrong station is reported first. The
  // station passes through a long long because WholeNumber writes one, and its range of 1 to 4
  // fits an int.
  if (!WholeNumber(t[1], 1, 4, "a station number", station, error) ||
      !WholeNumber(t[2], 1, kSolutionRecordCount, "a bottle number", e.recordNumber, error))
    return false;
  e.recordStation = static_cast<int>(station);
  e.recordField = t[3].text;
  if (!Listed(SolutionFieldNames(), t[3], "a solution record field", error)) return false;
  return OpValue(t[4], t[5], e, error);
}

bool HistoryCountExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  // Both history rows make the same kind of expectation, so this field name is what tells the
  // count of batches from a field of one batch.
  e.recordField = "batches";
  return OpValue(t[2], t[3], e, error);
}

bool HistoryFieldExpectation(const Token* t, size_t, Expectation& e, std::string& error) {
  // With "last" the number is not parsed and recordNumber keeps the default that ParseExpectation
  // gave it. An id may go up to 2 to the power of 40, which is 1099511627776.
  if (!IsWord(t[1], "last") &&
      !WholeNumber(t[1], 1, 1ll << 40, "a batch id (or last)", e.recordNumber, error))
    return false;
  e.recordField = t[2].text;
  if (!Listed(HistoryFieldNames(), t[2], "a history field", error)) return false;
  return OpValue(t[3], t[4], e, error);
}

// ---- The table ----

const ExpectationRow kExpectations[] = {
    {nullptr, EK::Control, "FORM.CONTROL(i).PROPERTY OP VALUE", 3, nullptr, 0, ControlExpectation},
    {"var", EK::Var, "var NAME OP VALUE", 4, nullptr, 0, VarExpectation},
    {"form", EK::Form, "form FORM loaded|shown|hidden|unloaded", 3, nullptr, 0, FormExpectation},
    {"msgbox", EK::MsgBox, "msgbox OP \"text\"", 3, nullptr, 0, OpValueExpectation},
    {"plc", EK::Plc, "plc REGISTER OP VALUE", 4, nullptr, 0, RegisterExpectation},
    {"plcwrites", EK::PlcWrites, "plcwrites REGISTER OP N", 4, nullptr, 0, RegisterExpectation},
    {"launched", EK::Launched, "launched OP \"command line\"", 3, nullptr, 0, OpValueExpectation},
    {"program", EK::Program, "program running|ended", 2, nullptr, 0, ProgramExpectation},
    {"file", EK::FileExists, "file \"PATH\" exists|missing", 3, nullptr, 0, FileExistsExpectation},
    {"file", EK::FileSize, "file \"PATH\" size OP N", 5, "size", 2, FileSizeExpectation},
    {"param", EK::Param, "param F R OP VALUE", 5, nullptr, 0, ParamExpectation},
    {"solution", EK::Solution, "solution S B FIELD OP VALUE", 6, nullptr, 0, SolutionExpectation},
    {"history", EK::History, "history batches OP N", 4, "batches", 1, HistoryCountExpectation},
    {"history", EK::History, "history last|ID FIELD OP VALUE", 5, nullptr, 0,
     HistoryFieldExpectation},
};

// The count is compared first, which keeps the look at fixedAt inside the words. Rows that share a
// first word also differ in count: "file" has 3 or 5 words and "history" 4 or 5, so at most one of
// them fits a line.
bool Fits(const ExpectationRow& row, const Token* t, size_t n) {
  return n == row.words && (!row.fixed || IsWord(t[row.fixedAt], row.fixed));
}

}  // namespace

// Starts with the table above and adds the names from the view module, then one entry that joins
// the box sides with bars. The list is built anew on each call and also supplies the error texts
// through PropertyList.
std::vector<std::string> ControlPropertyNames() {
  std::vector<std::string> names;
  for (const PropertyRow& p : kControlProperties) names.push_back(p.name);
  for (const std::string& p : ViewControlProperties()) names.push_back(p);
  std::string box = "box(C).";
  for (size_t i = 0; i < ViewBoxSides().size(); ++i) box += (i ? "|" : "") + ViewBoxSides()[i];
  names.push_back(box);
  return names;
}

// The usages come in table order, and a first word with two rows appears twice, once for each form
// of it.
std::vector<std::string> ExpectationUsages() {
  std::vector<std::string> usages;
  for (const ExpectationRow& row : kExpectations) usages.push_back(row.usage);
  return usages;
}

// The question mark stands for a property without a row in the table.
const char* PropName(ControlProp p) {
  for (const PropertyRow& row : kControlProperties)
    if (row.prop == p) return row.name;
  return "?";
}

// Reads the tokens from first up to, but without, last, so a caller can cut off words that follow,
// as "wait until" does with its time limit. A first word from the table is tried first; a bare
// word with a dot is then taken for a control.
bool ParseExpectation(const std::vector<Token>& tokens, size_t first, size_t last, Expectation& e,
                      std::string& error) {
  e = Expectation{};
  // Unsigned, so last must not lie before first; the two callers here keep to that.
  const size_t n = last - first;
  if (n == 0) {
    error = "an expectation is missing";
    return false;
  }
  e.source = Joined(tokens, first, last);
  const Token* t = &tokens[first];
  std::string usages;  // of the rows whose first word the expectation has
  for (const ExpectationRow& row : kExpectations) {
    if (!row.word || !IsWord(t[0], row.word)) continue;
    if (Fits(row, t, n)) {
      e.kind = row.kind;
      return row.parse(t, n, e, error);
    }
    // Collected while no row has fitted yet. For "file x" both file usages end up in the message,
    // joined with ", or ".
    usages += (usages.empty() ? "" : ", or ") + std::string(row.usage);
  }
  if (!usages.empty()) {
    error = "expected: " + usages;
    return false;
  }
  // Without a dot it cannot be FORM.CONTROL, so the list of first words helps more than a
  // complaint about a control name.
  if (t[0].quoted || t[0].text.find('.') == std::string::npos) {
    std::vector<std::string> words;
    for (const ExpectationRow& row : kExpectations) {
      const std::string word = row.word ? row.word : "FORM.CONTROL(i).PROPERTY";
      // Words with two rows, file and history, are listed once.
      if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    error = "\"" + t[0].text + "\" is not an expectation (";
    for (size_t i = 0; i < words.size(); ++i) error += (i ? ", " : "") + words[i];
    error += ")";
    return false;
  }
  for (const ExpectationRow& row : kExpectations) {
    // The row without a word is the one for controls. It is called without Fits, because it
    // reports a wrong property before a wrong number of words.
    if (row.word) continue;
    e.kind = row.kind;  // FORM.CONTROL(i).PROPERTY: the row checks its words itself
    return row.parse(t, n, e, error);
  }
  return false;
}

// ---- Commands: one row each --------------------------------------------------
//
// A row names the command's words, what the line then holds (its usage, the
// number of words, the argument kinds in order) and what kind of command it
// makes. ParseRow checks a line against its row: the control of a command
// that acts on one first, then the number of words, then each argument.

namespace {

// The line being parsed and the usage of the row it matched.
struct Line {
  // A reference to the caller's tokens: a Line lives on the stack of ParseRow and must not be kept
  // beyond it.
  const std::vector<Token>& tokens;
  const char* usage;
};

// Returns false so that a parser can set the message and fail in a single return statement.
bool Usage(const Line& line, std::string& error) {
  error = std::string("expected: ") + line.usage;
  return false;
}

// An argument kind: parses the words from tokens[at] into the command;
// false with error set when they are wrong.
struct ArgKind {
  // For a kind that takes a fixed number of words, ParseRow calls this only when they are all
  // there. A kind with 0 may be called with at equal to the number of tokens and has to cope with
  // that, or its row must ask for enough words.
  bool (*parse)(const Line& line, size_t at, Command& c, std::string& error);
  size_t words;  // how many words it takes; 0 for all that are left
};

struct CommandRow {
  // A row that gives one word leaves the second as nullptr, which FindRow and ParseCommand read as
  // a command of a single word.
  std::array<const char*, 2> words;  // the command word, and a second one ("wait until")
  Command::Kind kind;
  const char* usage;
  // These count the command words and the control too: "type" needs exactly 3, for itself, the
  // control and the text.
  size_t minWords, maxWords;  // of the whole line
  bool controlFirst;          // FORM.CONTROL(i) follows the words and is checked first
  std::vector<ArgKind> args;  // the last one may be left out when the count allows it
};

// The largest size_t, so the test for too many words cannot succeed.
constexpr size_t kAnyNumber = static_cast<size_t>(-1);

// Here at is the index of the first word not used yet. For a type line it starts at 1, the control
// moves it to 2, and the text argument reads token 2 of the 3. FileActionArg calls this again for
// the rest of a file line.
bool ParseRow(const CommandRow& row, const std::vector<Token>& tokens, size_t at, Command& c,
              std::string& error) {
  const Line line{tokens, row.usage};
  const size_t n = tokens.size();
  // Set before the arguments are parsed, because SetTargetArg may replace it with another kind.
  c.kind = row.kind;
  if (row.controlFirst) {
    // The control is parsed before the word count is checked, so its presence has to be tested
    // here first.
    if (n <= at) return Usage(line, error);
    if (!ParseControlRef(tokens[at].text, c.control, nullptr, error)) return false;
    ++at;
  }
  if (n < row.minWords || n > row.maxWords) return Usage(line, error);
  for (const ArgKind& arg : row.args) {
    // "answer yes" has 2 tokens: after the answer at is 2, the count would need a third, and the
    // loop ends with c.count and c.always at their defaults. minWords has already made sure that
    // no required argument is missing.
    if (arg.words > 0 && at + arg.words > n) break;  // an optional argument left out
    if (!arg.parse(line, at, c, error)) return false;
    // An argument that takes all the remaining words moves at to the end, so one with a fixed
    // count placed after it would count as left out.
    at = arg.words == 0 ? n : at + arg.words;
  }
  return true;
}

// ---- Argument kinds ----

bool TextArg(const Line& line, size_t at, Command& c, std::string&) {
  c.text = line.tokens[at].text;
  return true;
}

bool DateTimeArg(const Line& line, size_t at, Command& c, std::string& error) {
  std::string when;
  // Joined with single spaces, so the date and time may stand as two bare words or as one quoted
  // text; hence the 2 or 3 words in the row.
  for (size_t i = at; i < line.tokens.size(); ++i)
    when += (i > at ? " " : "") + line.tokens[i].text;
  if (ParseDateTime(when, c.clock)) return true;
  error = "\"" + when + "\" is not a date and time (YYYY-MM-DD HH:MM:SS)";
  return false;
}

bool KeyArg(const Line& line, size_t at, Command& c, std::string& error) {
  const Token& t = line.tokens[at];
  auto k = t.quoted ? std::nullopt : KeyFrom(t.text);
  if (!k) {
    error = "\"" + t.text + "\" is not a key (enter, up, down, escape, backspace)";
    return false;
  }
  c.key = *k;
  return true;
}

// FORM.CONTROL(i).text sets a control's text; any other name a variable.
bool SetTargetArg(const Line& line, size_t at, Command& c, std::string& error) {
  const Token& t = line.tokens[at];
  // The number of dots decides: "Main.Box.text" has two and is a control, "Main.Total" has one and
  // is a variable of a form. A control written without its property is therefore taken for a
  // variable.
  if (std::count(t.text.begin(), t.text.end(), '.') < 2) {
    c.kind = Command::Kind::SetVar;
    return VarFrom(t, c.var, error);
  }
  c.kind = Command::Kind::SetText;
  std::string prop;
  // Property and control are split by the same parser the expectations use; a reference that ends
  // without a property leaves prop empty and fails below.
  if (!ParseControlRef(t.text, c.control, &prop, error)) return false;
  if (prop == "text") return true;
  error = "only the text of a control can be set (FORM.CONTROL(i).text), not \"" + prop + "\"";
  return false;
}

bool AnswerArg(const Line& line, size_t at, Command& c, std::string& error) {
  const std::string& a = line.tokens[at].text;
  if (a == "yes")
    c.answer = ui::MsgResult::Yes;
  else if (a == "no")
    c.answer = ui::MsgResult::No;
  else if (a == "ok")
    c.answer = ui::MsgResult::Ok;
  else {
    error = "\"" + a + "\" is not an answer (yes, no, ok)";
    return false;
  }
  return true;
}

bool BoxCountArg(const Line& line, size_t at, Command& c, std::string& error) {
  const std::string& t = line.tokens[at].text;
  if (t == "always") {
    c.always = true;
    return true;
  }
  // At least 1, as AnswerQueue::Ask counts an entry down to exactly 0 before it removes it.
  if (ParseInt(t, c.count) && c.count >= 1) return true;
  error = "\"" + t + "\" is not a count of boxes (a whole number from 1, or always)";
  return false;
}

bool SecondsArg(const Line& line, size_t at, Command& c, std::string& error) {
  return Seconds(line.tokens[at], c.seconds, error);
}

// EXPECTATION within SECONDS.
bool UntilWithinArg(const Line& line, size_t at, Command& c, std::string& error) {
  const std::vector<Token>& t = line.tokens;
  const size_t n = t.size();
  // The row asks for at least 5 words, so n - 2 lies behind the two command words. In "wait until
  // program ended within 30" n is 6: the expectation is words 2 and 3, "within" is word 4 and the
  // limit word 5. Only that place is looked at, so the same word inside the expectation does no
  // harm.
  if (t[n - 2].quoted || t[n - 2].text != "within") return Usage(line, error);
  return ParseExpectation(t, at, n - 2, c.expect, error) && Seconds(t[n - 1], c.seconds, error);
}

bool WordsArg(const Line& line, size_t at, Command& c, std::string&) {
  // Only the texts are kept: whether a word was quoted is lost from here on.
  for (size_t i = at; i < line.tokens.size(); ++i) c.words.push_back(line.tokens[i].text);
  return true;
}

bool ExpectationArg(const Line& line, size_t at, Command& c, std::string& error) {
  // A bare "expect" arrives with an empty range, which ParseExpectation answers with its own
  // message; that is why the row allows a single word.
  return ParseExpectation(line.tokens, at, line.tokens.size(), c.expect, error);
}

bool FormArg(const Line& line, size_t at, Command& c, std::string& error) {
  const Token& t = line.tokens[at];
  if (t.quoted || !IsIdentifier(t.text)) {
    error = "\"" + t.text + "\" is not a form name";
    return false;
  }
  c.form = t.text;
  return true;
}

bool ParamAddressArg(const Line& line, size_t at, Command& c, std::string& error) {
  // The second token can be read without a test because kParamAddress declares two words.
  return ParamAddress(line.tokens[at], line.tokens[at + 1], c.paramFile, c.paramRecord, error);
}

// The text of a parameter record: at most 20 characters once trimmed.
bool RecordTextArg(const Line& line, size_t at, Command& c, std::string& error) {
  c.text = line.tokens[at].text;
  // A view into c.text that is trimmed only for measuring; the stored text keeps its spaces. A
  // text of 20 characters with 3 spaces around it passes. The length is counted in bytes.
  std::string_view v = c.text;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (v.size() <= 20) return true;
  error = "a record holds 20 characters, not " + std::to_string(v.size()) + ": " + Quote(c.text);
  return false;
}

bool InstallationArg(const Line& line, size_t at, Command&, std::string& error) {
  const Token& t = line.tokens[at];
  // Nothing is stored, as the command's kind already says which installation it is.
  if (!t.quoted && t.text == "demo") return true;
  error = "\"" + t.text + "\" is not an installation (demo)";
  return false;
}

bool PathArg(const Line& line, size_t at, Command& c, std::string&) {
  c.path = line.tokens[at].text;
  return true;
}

bool BytesArg(const Line& line, size_t at, Command& c, std::string& error) {
  return WholeNumber(line.tokens[at], 0, kMaxScenarioFileBytes, "a size in bytes", c.bytes, error);
}

bool SeedArg(const Line& line, size_t at, Command& c, std::string& error) {
  const Token& t = line.tokens[at];
  // Parsed straight into c.seed, so the field's own type sets the largest seed, and a number
  // beyond it fails through r.ec. After a failure c.seed may have changed.
  auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), c.seed);
  if (!t.quoted && !t.text.empty() && r.ec == std::errc() && r.ptr == t.text.data() + t.text.size())
    return true;
  error = "\"" + t.text + "\" is not a seed (a whole number from 0)";
  return false;
}

// Declared ahead because the two need each other: kFileAction is used in kCommands and points to
// this function, whose body uses kFileActions, a table built from the kinds below.
bool FileActionArg(const Line& line, size_t at, Command& c, std::string& error);

const ArgKind kText{TextArg, 1};
// Takes all the words that are left, so it has to be the last argument of its row; the same holds
// for the other kinds with 0.
const ArgKind kDateTime{DateTimeArg, 0};
const ArgKind kKey{KeyArg, 1};
const ArgKind kSetTarget{SetTargetArg, 1};
const ArgKind kAnswer{AnswerArg, 1};
const ArgKind kBoxCount{BoxCountArg, 1};
const ArgKind kSeconds{SecondsArg, 1};
const ArgKind kUntilWithin{UntilWithinArg, 0};
const ArgKind kWords{WordsArg, 0};
const ArgKind kExpectation{ExpectationArg, 0};
const ArgKind kForm{FormArg, 1};
const ArgKind kParamAddress{ParamAddressArg, 2};
const ArgKind kRecordText{RecordTextArg, 1};
const ArgKind kInstallation{InstallationArg, 1};
const ArgKind kPath{PathArg, 1};
const ArgKind kBytes{BytesArg, 1};
const ArgKind kSeed{SeedArg, 1};
const ArgKind kFileAction{FileActionArg, 0};

// ---- The tables ----

using K = Command::Kind;

// The order matters for "wait until", which has to stand before "wait": FindRow takes a row of one
// word as soon as the first word matches, and would otherwise read "until" as the seconds. In the
// set row the kind is a placeholder that SetTargetArg overwrites.
const std::vector<CommandRow> kCommands = {
    {{"root"}, K::Root, "root DIR", 2, 2, false, {kText}},
    {{"clock"}, K::Clock, "clock YYYY-MM-DD HH:MM:SS", 2, 3, false, {kDateTime}},
    {{"start"}, K::Start, "start", 1, 1, false, {}},
    {{"click"}, K::Click, "click FORM.CONTROL(i)", 2, 2, true, {}},
    {{"focus"}, K::Focus, "focus FORM.CONTROL(i)", 2, 2, true, {}},
    {{"type"}, K::Type, "type FORM.CONTROL(i) \"text\"", 3, 3, true, {kText}},
    {{"key"}, K::Key, "key FORM.CONTROL(i) enter|up|down|escape|backspace", 3, 3, true, {kKey}},
    {{"set"},
     K::SetVar,
     "set FORM.CONTROL(i).text \"text\" or set NAME VALUE",
     3,
     3,
     false,
     {kSetTarget, kText}},
    {{"answer"}, K::Answer, "answer yes|no|ok [COUNT|always]", 2, 3, false, {kAnswer, kBoxCount}},
    {{"wait", "until"},
     K::WaitUntil,
     "wait until EXPECTATION within SECONDS",
     5,
     kAnyNumber,
     false,
     {kUntilWithin}},
    {{"wait"},
     K::Wait,
     "wait SECONDS or wait until EXPECTATION within SECONDS",
     2,
     2,
     false,
     {kSeconds}},
    {{"machine"}, K::Machine, "machine COMMAND ...", 2, kAnyNumber, false, {kWords}},
    {{"expect"}, K::Expect, "expect EXPECTATION", 1, kAnyNumber, false, {kExpectation}},
    {{"dump"}, K::Dump, "dump", 1, 1, false, {}},
    {{"shot"}, K::Shot, "shot FORM FILE.png", 3, 3, false, {kForm, kText}},
    {{"shots"}, K::Shots, "shots DIR", 2, 2, false, {kText}},
    {{"show"}, K::Show, "show FORM", 2, 2, false, {kForm}},
    {{"close"}, K::Close, "close FORM", 2, 2, false, {kForm}},
    {{"log"}, K::Log, "log \"text\"", 2, 2, false, {kText}},
    {{"param"}, K::Param, "param F R \"text\"", 4, 4, false, {kParamAddress, kRecordText}},
    {{"install"}, K::InstallDemo, "install demo", 2, 2, false, {kInstallation}},
    {{"file"},
     K::File,
     "file \"PATH\" from \"FIXTURE\" | size N | delete | garbage N SEED",
     3,
     kAnyNumber,
     false,
     {kPath, kFileAction}},
    {{"soak"}, K::Soak, "soak SECONDS SEED", 3, 3, false, {kSeconds, kSeed}},
    {{"include"}, K::Include, "include FILE", 2, 2, false, {kText}},
};

// The actions of `file "PATH" ACTION ...`.
struct FileActionRow {
  const char* word;
  FileAction action;
  // Its word counts include "file", the path and the action, since ParseRow compares them with the
  // length of the whole line. Its arguments are only those after the action.
  CommandRow row;  // the whole line's
};

const std::vector<FileActionRow> kFileActions = {
    {"from",
     FileAction::From,
     {{"file"}, K::File, "file \"PATH\" from \"FIXTURE\"", 4, 4, false, {kText}}},
    {"size", FileAction::Size, {{"file"}, K::File, "file \"PATH\" size N", 4, 4, false, {kBytes}}},
    {"delete", FileAction::Delete, {{"file"}, K::File, "file \"PATH\" delete", 3, 3, false, {}}},
    {"garbage",
     FileAction::Garbage,
     {{"file"}, K::File, "file \"PATH\" garbage N SEED", 5, 5, false, {kBytes, kSeed}}},
};

bool FileActionArg(const Line& line, size_t at, Command& c, std::string& error) {
  const Token& t = line.tokens[at];
  // The file row asks for at least 3 words, so the token is there; a quoted one is taken for a
  // misplaced path or text and answered with the general usage.
  if (t.quoted) return Usage(line, error);
  for (const FileActionRow& a : kFileActions) {
    if (t.text != a.word) continue;
    c.fileAction = a.action;
    // The second pass applies the narrower row: "file x garbage 10 7" has 5 words, and at + 1 is
    // 3, where the size stands, followed by the seed. A wrong count is now answered with the usage
    // of this one action.
    return ParseRow(a.row, line.tokens, at + 1, c, error);
  }
  error = "\"" + t.text + "\" is not a file action (from, size, delete, garbage)";
  return false;
}

// The row whose words the line starts with.
const CommandRow* FindRow(const std::vector<Token>& tokens) {
  // Reads tokens[0] without a test, so the line must have a word. A null result means that no
  // command starts this way.
  for (const CommandRow& row : kCommands) {
    if (tokens[0].text != row.words[0]) continue;
    if (!row.words[1]) return &row;
    // The size is tested before tokens[1] is read; a lone "wait" goes on to the next row and fails
    // there on its word count.
    if (tokens.size() >= 2 && !tokens[1].quoted && tokens[1].text == row.words[1]) return &row;
  }
  return nullptr;
}

}  // namespace

// The tokens must not be empty, so blank lines have to be dropped by the caller. The command is
// reset first, and after a failure it may be partly filled, so it is of use only when this returns
// true.
bool ParseCommand(const std::vector<Token>& tokens, Command& c, std::string& error) {
  c = Command{};
  if (tokens[0].quoted) {
    error = "a line must start with a command, not a quoted text";
    return false;
  }
  const CommandRow* row = FindRow(tokens);
  if (!row) {
    error = "unknown command \"" + tokens[0].text + "\"";
    return false;
  }
  // The arguments begin after the row's own words: at token 2 for "wait until", at token 1 for the
  // others.
  return ParseRow(*row, tokens, row->words[1] ? 2 : 1, c, error);
}

}  // namespace dp::script
