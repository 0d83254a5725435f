// The shown texts (core/shown_texts.h) in the windows' current language: the
// caption files' language 1 is English, 2 and every other one Chinese (the
// built-in captions exist in those two only).
#pragma once

#include <cstdint>
#include <string>

#include "core/shown_texts.h"

namespace dp {

// The table's language for the caption files' language number.
Language TextLanguageOf(int16_t languageNumber);

// The text of id in the current language (LanguageNumber).
std::string Tr(Text id);

// The text of caption record `record` in the current language, or, where the
// caption file holds none, the table's text of id.
std::string CaptionOr(int16_t record, Text id);

}  // namespace dp
