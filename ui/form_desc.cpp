// Reading form descriptions (TOML) into FormDesc, arrays expanded.
#include <toml++/toml.h>

#include <stdexcept>

#include "ui/form_desc.h"

namespace dp::ui {

namespace {

// Turns the TOML text of a form into a FormDesc with one ControlDesc per control. ParseFormDesc
// reads the form table, then takes the control entries in order, fills a pattern from each one's
// keys and copies it count times with its own index, position and caption. Absent keys take
// defaults. What is rejected, such as bad syntax, an unknown kind or a duplicate control, ends in
// a std::runtime_error that starts with the source name, so no partial description is returned.
[[noreturn]] void Fail(std::string_view src, const std::string& what) {
  throw std::runtime_error(std::string(src) + ": " + what);
}

ControlKind KindFrom(std::string_view src, const std::string& k) {
  if (k == "label") return ControlKind::Label;
  if (k == "textbox") return ControlKind::TextBox;
  if (k == "button") return ControlKind::CommandButton;
  if (k == "picture") return ControlKind::PictureBox;
  if (k == "timer") return ControlKind::Timer;
  if (k == "frame") return ControlKind::Frame;
  Fail(src, "unknown control kind \"" + k + "\"");
}

std::optional<Color> ColorFrom(std::string_view src, const toml::node* n) {
  // No node means the colour was not given, which the caller must tell apart from a bad one: it
  // gets nullopt, while a bad value throws.
  if (!n) return std::nullopt;
  // Only a true integer is a palette number (toml++ would also read a bool
  // or a float as one).
  if (n->is_integer()) {
    int64_t i = n->as_integer()->get();
    if (i < 0 || i > 15) Fail(src, "bad colour " + std::to_string(i));
    return Color::Palette(static_cast<int>(i));
  }
  if (auto s = n->value_exact<std::string>()) {
    if (auto c = Color::Parse(*s)) return c;
    Fail(src, "bad colour \"" + *s + "\"");
  }
  Fail(src, "bad colour");
}

int IntOr(const toml::table& t, const char* key, int def) {
  // A value that cannot be read as an integer, such as a string, also gives the default, without
  // an error.
  return static_cast<int>(t[key].value_or<int64_t>(def));
}

}  // namespace

FormDesc ParseFormDesc(std::string_view text, std::string_view src) {
  toml::table root;
  try {
    root = toml::parse(text, src);
  } catch (const toml::parse_error& e) {
    Fail(src, std::string("TOML: ") + std::string(e.description()));
  }
  FormDesc fd;
  if (auto* f = root["form"].as_table()) {
    fd.caption = (*f)["caption"].value_or<std::string>("");
    fd.width = IntOr(*f, "width", fd.width);
    fd.height = IntOr(*f, "height", fd.height);
    if (auto c = ColorFrom(src, (*f)["backcolor"].node())) fd.back = *c;
  }
  auto* arr = root["control"].as_array();
  if (!arr) return fd;
  for (auto& node : *arr) {
    auto* t = node.as_table();
    if (!t) Fail(src, "[[control]] must be a table");
    ControlDesc d;
    // A missing kind becomes an empty string, which KindFrom rejects.
    d.kind = KindFrom(src, (*t)["kind"].value_or<std::string>(""));
    d.name = (*t)["name"].value_or<std::string>("");
    if (d.name.empty()) Fail(src, "control without a name");
    // The presence of a key decides, not its value: index = 0 alone already marks an array
    // element.
    d.inArray = t->contains("index") || t->contains("count");
    int first = IntOr(*t, "index", 0);
    int count = IntOr(*t, "count", 1);
    int columns = IntOr(*t, "columns", count);
    // By default all copies stand in one row. A value below 1 is raised because the loop divides
    // by columns.
    if (columns < 1) columns = 1;
    int dx = IntOr(*t, "dx", 0), dy = IntOr(*t, "dy", 0);
    int step = IntOr(*t, "step", 1);
    // A step of 0 would give every copy the same index.
    if (step < 1) Fail(src, "step must be 1 or more");
    d.left = IntOr(*t, "left", d.left);
    d.top = IntOr(*t, "top", d.top);
    d.width = IntOr(*t, "width", d.width);
    d.height = IntOr(*t, "height", d.height);
    d.caption = (*t)["caption"].value_or<std::string>("");
    d.back = ColorFrom(src, (*t)["backcolor"].node());
    d.fore = ColorFrom(src, (*t)["forecolor"].node());
    d.fontSize = IntOr(*t, "fontsize", d.fontSize);
    d.bold = (*t)["bold"].value_or(false);
    std::string al = (*t)["align"].value_or<std::string>("left");
    // Any other word is taken as left, without an error.
    d.align = al == "right" ? Align::Right : al == "center" ? Align::Center : Align::Left;
    d.maxLength = IntOr(*t, "maxlength", 0);
    std::string pw = (*t)["passwordchar"].value_or<std::string>("");
    d.passwordChar = pw.empty() ? 0 : pw[0];
    d.interval = IntOr(*t, "interval", 0);
    d.enabled = (*t)["enabled"].value_or(true);
    d.visible = (*t)["visible"].value_or(true);
    d.tabIndex = IntOr(*t, "tabindex", 0);
    d.wordWrap = (*t)["wordwrap"].value_or(false);
    d.scaleWidth = IntOr(*t, "scalewidth", 0);
    d.scaleHeight = IntOr(*t, "scaleheight", 0);
    // Zero passes, being the value when the key is absent.
    if (d.scaleWidth < 0 || d.scaleHeight < 0) Fail(src, "a drawing scale must be positive");
    const toml::array* caps = (*t)["captions"].as_array();
    for (int k = 0; k < count; ++k) {
      ControlDesc e = d;
      // With index 1, step 2, columns 2, left 100, top 200, dx 500 and dy 300, copy k = 3 gets
      // index 7 and stands in column 1 of row 1, at left 600, top 500.
      e.index = first + k * step;
      e.left = d.left + (k % columns) * dx;
      e.top = d.top + (k / columns) * dy;
      // Copies beyond the end of the list keep the shared caption.
      if (caps && k < static_cast<int>(caps->size()))
        e.caption = (*caps)[static_cast<size_t>(k)].value_or<std::string>("");
      // Form finds controls by name and index, so the pair must be unique across all entries, not
      // just within one array.
      for (const auto& other : fd.controls)
        if (other.name == e.name && other.index == e.index)
          Fail(src, "control " + e.name + "(" + std::to_string(e.index) + ") described twice");
      fd.controls.push_back(std::move(e));
    }
  }
  return fd;
}

}  // namespace dp::ui
