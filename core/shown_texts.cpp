// The lookup of the shown texts (shown_texts.h); the tables themselves are
// shown_texts_en.cpp and shown_texts_zh.cpp.
#include <iterator>

#include "core/shown_texts.h"

namespace dp {

// A text is found in two steps: TextTable picks a language's array, and TextIn indexes it with the
// number of the Text. That works without a search because each array keeps the order of the enum.
// Filled is separate and works on whatever pattern it is given.
extern const TextEntry kEnglishTexts[];
extern const TextEntry kChineseTexts[];

// In the order of Language.
const TextEntry* const kTables[] = {kEnglishTexts, kChineseTexts};
static_assert(std::size(kTables) == std::size(kLanguages), "one table for every language");

std::span<const TextEntry> TextTable(Language language) {
  const auto i = static_cast<size_t>(language);
  // A language number out of range, a negative one too since the cast makes it huge, falls back to
  // table 0, English.
  return {kTables[i < std::size(kTables) ? i : 0], static_cast<size_t>(kTextCount)};
}

std::string_view TextIn(Language language, Text id) {
  const auto i = static_cast<size_t>(id);
  if (i >= static_cast<size_t>(kTextCount)) return {};
  return TextTable(language)[i].text;
}

std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      // "%3" gives k = 2; with a single value that is too far, so the '%' is copied and the '3'
      // follows on the next turn.
      const auto k = static_cast<size_t>(pattern[i + 1] - '1');
      if (k < values.size()) {
        out += values.begin()[k];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace dp
