// The shown texts follow the caption files' language: 1 English, 2 and the
// others Chinese.
#include <gtest/gtest.h>

#include "store/captions.h"
#include "store/window_texts.h"

namespace dp {
namespace {

TEST(WindowTexts, LanguageOneIsEnglishTheOthersChinese) {
  const int16_t saved = LanguageNumber;
  struct Case {
    int16_t language;
    const char* seconds;
  };
  for (const Case& c : {Case{1, " s"}, Case{2, " 秒"}, Case{3, " 秒"}, Case{0, " 秒"}}) {
    LanguageNumber = c.language;
    EXPECT_EQ(Tr(Text::PromptSeconds), c.seconds) << "language " << c.language;
  }
  LanguageNumber = saved;
}

}  // namespace
}  // namespace dp
