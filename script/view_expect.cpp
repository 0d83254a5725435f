// The grammar of the view expectations (see view_expect.h).
#include <algorithm>
#include <charconv>
#include <cmath>

#include "script/compare.h"
#include "script/view_expect.h"

namespace dp::script {

// Parses `expect` and `wait until` lines whose target is a property of a form, a control or a box
// in a drawing. ParseViewCommand recognises the line and passes the range of tokens to
// ParseExpectationAt, which has ParseTarget read the target and then checks operator and value
// itself. NotMine means that the line names no view property and leaves the error text alone;
// Malformed means that it does, but is written wrongly, and sets the error. Values are checked
// while parsing, so a bad colour or number is found before any comparison.
const std::vector<std::string>& ViewFormProperties() {
  static const std::vector<std::string> names = {"left",      "top",     "width",  "height",
                                                 "backcolor", "topmost", "caption"};
  return names;
}

// Narrower than the form's list: a control's caption or backcolor is not a view property here and
// gives NotMine.
const std::vector<std::string>& ViewControlProperties() {
  static const std::vector<std::string> names = {"left",   "top",      "width",
                                                 "height", "interval", "drawing"};
  return names;
}

// The order here is also the order in which the error messages list the sides.
const std::vector<std::string>& ViewBoxSides() {
  static const std::vector<std::string> names = {"left",   "top",   "right",
                                                 "bottom", "width", "height"};
  return names;
}

namespace {

bool IsOneOf(const std::vector<std::string>& names, const std::string& p) {
  return std::find(names.begin(), names.end(), p) != names.end();
}

bool IsFormProp(const std::string& p) { return IsOneOf(ViewFormProperties(), p); }
bool IsControlProp(const std::string& p) { return IsOneOf(ViewControlProperties(), p); }
bool IsBoxSide(const std::string& p) { return IsOneOf(ViewBoxSides(), p); }

std::string Sides(const char* between) {
  std::string s;
  for (const std::string& side : ViewBoxSides()) s += (s.empty() ? "" : between) + side;
  return s;
}

// "box(C).SIDE"
bool ParseBox(const std::string& prop, ViewRef& v, std::string& error) {
  // In "box(12).left" the bracket closes at 6, so the colour is the two characters from 4 and the
  // side starts at 8. The length is tested before the character after the bracket is read.
  const auto close = prop.find(')');
  if (prop.rfind("box(", 0) != 0 || close == std::string::npos || close + 1 >= prop.size() ||
      prop[close + 1] != '.') {
    error = "\"" + prop + "\" is not a box of the drawing (write box(COLOUR)." + Sides("|") + ")";
    return false;
  }
  const std::string colour = prop.substr(4, close - 4);
  // Comparing r.ptr with the end refuses trailing characters: "12a" would otherwise be read as 12.
  auto r = std::from_chars(colour.data(), colour.data() + colour.size(), v.boxColour);
  if (colour.empty() || r.ec != std::errc() || r.ptr != colour.data() + colour.size() ||
      v.boxColour < 0 || v.boxColour > 15) {
    error = "\"" + colour + "\" is not a palette colour (0..15) of a box";
    return false;
  }
  v.boxProp = prop.substr(close + 2);
  if (!IsBoxSide(v.boxProp)) {
    error = "\"" + v.boxProp + "\" is not a side of a box (" + Sides(", ") + ")";
    return false;
  }
  v.prop = "box";
  return true;
}

// The target of the expectation; NotMine when it names no view property.
ViewParse ParseTarget(const Token& head, ViewRef& v, std::string& error) {
  if (head.quoted || head.text.find('.') == std::string::npos) return ViewParse::NotMine;
  ControlRef ref;
  std::string prop, err;
  if (!ParseControlRef(head.text, ref, &prop, err)) return ViewParse::NotMine;
  // "F.left" is first read as a control named left on form F. Without an index or a property of
  // its own, such a name is taken as the form's property.
  if (prop.empty() && !ref.hasIndex && IsFormProp(ref.control)) {
    v.form = ref.form;
    v.prop = ref.control;
    return ViewParse::Parsed;
  }
  if (prop.empty()) return ViewParse::NotMine;
  v.control = ref;
  v.hasControl = true;
  if (IsControlProp(prop)) {
    v.prop = prop;
    return ViewParse::Parsed;
  }
  // Anything that starts with "box" is claimed here, so a miswritten box gets an error that shows
  // the right form instead of NotMine.
  if (prop.rfind("box", 0) == 0)
    return ParseBox(prop, v, error) ? ViewParse::Parsed : ViewParse::Malformed;
  return ViewParse::NotMine;
}

std::string Joined(const std::vector<Token>& tokens, size_t first, size_t last) {
  std::string s;
  for (size_t i = first; i < last; ++i) {
    if (i > first) s += ' ';
    s += tokens[i].quoted ? "\"" + tokens[i].text + "\"" : tokens[i].text;
  }
  return s;
}

// Reads the tokens from first up to but not including last, which must be exactly target, operator
// and value.
ViewParse ParseExpectationAt(const std::vector<Token>& tokens, size_t first, size_t last,
                             Expectation& e, std::string& error) {
  e = Expectation{};
  if (last <= first) return ViewParse::NotMine;
  ViewParse p = ParseTarget(tokens[first], e.view, error);
  if (p != ViewParse::Parsed) return p;
  e.kind = Expectation::Kind::View;
  e.source = Joined(tokens, first, last);
  // Checked only after the target is known to be a view property; a line of another kind is
  // NotMine whatever its length.
  if (last - first != 3) {
    error = "expected: " + e.view.Text() + " OP VALUE";
    return ViewParse::Malformed;
  }
  const Token& opTok = tokens[first + 1];
  const Token& valTok = tokens[first + 2];
  // A quoted operator is a text value and is refused like an unknown one.
  auto op = opTok.quoted ? std::nullopt : ParseOp(opTok.text);
  if (!op) {
    error = "\"" + opTok.text + "\" is not an operator (==, !=, <, <=, >, >=, ~=)";
    return ViewParse::Malformed;
  }
  e.op = *op;
  e.value = Expected{valTok.text, valTok.quoted};
  const std::string& prop = e.view.prop;
  // Neither colours nor switches have an order, so only equality makes sense for them.
  if (prop == "backcolor" || prop == "topmost") {
    if (e.op != Op::Eq && e.op != Op::Ne) {
      error = prop + " compares with == or != only";
      return ViewParse::Malformed;
    }
    if (prop == "backcolor") {
      e.color = Color::Parse(valTok.text);
      if (!e.color) {
        error = "\"" + valTok.text + "\" is not a colour (a palette number 0..15 or #RRGGBB)";
        return ViewParse::Malformed;
      }
    } else {
      e.flag = ParseSwitch(valTok.text);
      if (!e.flag) {
        error = "\"" + valTok.text + "\" is not a switch value (true/false, 1/0)";
        return ViewParse::Malformed;
      }
    }
    return ViewParse::Parsed;
  }
  // A caption may be any text, but every other property left at this point needs a number. Quotes
  // do not matter to this check: "12" passes as 12 does.
  if (prop != "caption" && !StrictNumber(valTok.text)) {
    error = prop + " is a number, not \"" + valTok.text + "\"";
    return ViewParse::Malformed;
  }
  return ViewParse::Parsed;
}

}  // namespace

std::string ViewRef::Text() const {
  std::string t = hasControl ? control.Text() : form;
  if (prop == "box") return t + ".box(" + std::to_string(boxColour) + ")." + boxProp;
  return t + "." + prop;
}

ViewParse ParseViewCommand(const std::vector<Token>& tokens, Command& c, std::string& error) {
  const size_t n = tokens.size();
  if (n == 0 || tokens[0].quoted) return ViewParse::NotMine;
  // The command is reset even when the result turns out to be NotMine, so its earlier content is
  // lost either way.
  c = Command{};
  if (tokens[0].text == "expect") {
    c.kind = Command::Kind::Expect;
    return ParseExpectationAt(tokens, 1, n, c.expect, error);
  }
  // The full form has seven words, as in `wait until F.left == 100 within 5`. Five are enough to
  // enter, so that a line with a missing operator or value gets a precise error.
  if (tokens[0].text == "wait" && n >= 5 && !tokens[1].quoted && tokens[1].text == "until" &&
      !tokens[n - 2].quoted && tokens[n - 2].text == "within") {
    c.kind = Command::Kind::WaitUntil;
    // Stops before the last two tokens, `within` and the seconds.
    ViewParse p = ParseExpectationAt(tokens, 2, n - 2, c.expect, error);
    if (p != ViewParse::Parsed) return p;
    auto v = tokens[n - 1].quoted ? std::nullopt : StrictNumber(tokens[n - 1].text);
    // Zero seconds is accepted; negative and non-finite values are not.
    if (!v || !std::isfinite(*v) || *v < 0) {
      error = "\"" + tokens[n - 1].text + "\" is not a number of seconds";
      return ViewParse::Malformed;
    }
    c.seconds = *v;
    return ViewParse::Parsed;
  }
  return ViewParse::NotMine;
}

}  // namespace dp::script
