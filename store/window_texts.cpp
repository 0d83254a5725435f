// The shown texts in the windows' language (window_texts.h).
#include "store/captions.h"
#include "store/window_texts.h"

namespace dp {

Language TextLanguageOf(int16_t languageNumber) {
  return languageNumber == 1 ? Language::English : Language::Chinese;
}

std::string Tr(Text id) { return std::string(TextIn(TextLanguageOf(LanguageNumber), id)); }

std::string CaptionOr(int16_t record, Text id) {
  std::string text = Caption(record);
  return text.empty() ? Tr(id) : text;
}

}  // namespace dp
