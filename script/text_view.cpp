// Row-by-row text rendering of a form.
#include <algorithm>
#include <vector>

#include "script/text_view.h"
#include "ui/form.h"

namespace dp::script {

namespace {

// Renders a form as text by collecting its visible controls, sorting them from the top and
// grouping them into rows. An Item keeps only what the grouping needs: position, height and the
// finished text.
struct Item {
  int top, left, height;
  std::string text;
};

std::string ItemText(const ui::Control& c) {
  switch (c.Kind()) {
    case ui::ControlKind::Label: return c.Caption();
    case ui::ControlKind::TextBox: {
      // Masked input shows one star per stored byte, never the text itself.
      std::string t = c.PasswordChar() ? std::string(c.Text().size(), '*') : c.Text();
      return "[" + t + "]";
    }
    case ui::ControlKind::CommandButton: return "<" + c.Caption() + ">";
    default: return "";
  }
}

}  // namespace

std::string RenderFormText(const ui::Form& form) {
  std::string out = form.Name() + " \"" + form.Caption() + "\"";
  if (!form.IsLoaded()) return out + " (not loaded)\n";
  out += form.IsVisible() ? "\n" : " (hidden)\n";
  std::vector<Item> items;
  for (const auto& c : form.Controls()) {
    if (!c->Visible()) continue;
    std::string t = ItemText(*c);
    // Drops empty labels and kinds without a text form, such as timers. An empty text box still
    // gives "[]" and stays.
    if (t.empty()) continue;
    // A height of at least 1 keeps the row limit from falling above the row's own top, which would
    // stop the loop below from advancing.
    items.push_back({c->Top(), c->Left(), std::max(1, c->Height()), std::move(t)});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  // A control joins the current row when its top lies within the upper half
  // of the row's first control.
  size_t i = 0;
  while (i < items.size()) {
    // With top 100 and height 250 the limit is 225. It stays fixed for the whole row, so slightly
    // lower neighbours cannot drag it down step by step.
    int rowTop = items[i].top, limit = rowTop + items[i].height / 2;
    size_t j = i;
    while (j < items.size() && items[j].top <= limit) ++j;
    // Tops may differ within a row, so the first sort does not yet give the order from left to
    // right.
    std::sort(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(j),
              [](const Item& a, const Item& b) { return a.left < b.left; });
    std::string line = "  ";
    for (size_t k = i; k < j; ++k) {
      if (k > i) line += "  ";
      line += items[k].text;
    }
    out += line + "\n";
    i = j;
  }
  return out;
}

}  // namespace dp::script
