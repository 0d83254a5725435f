// The prompt line's texts: a caption record wins; where it is blank the
// shown-text table gives the text, English in language 1, Chinese in 2 and
// the others.
#include <string>

#include "app/prompt_texts.h"
#include "app/tests/app_fixture.h"
#include "store/captions.h"
#include "store/window_texts.h"

namespace dp::app::test {
namespace {

using PromptTexts = MainWindowTest;

void PutCaption(int16_t language, int16_t record, const std::string& text) {
  SetCaptionRecordText(text);
  ASSERT_TRUE(AccessCaptionRecord(kCaptionPut, record, language));
}

TEST_F(PromptTexts, ABlankRecordTakesTheTablesTextInTheWindowsLanguage) {
  Start();
  const int16_t saved = LanguageNumber;
  struct Case {
    int16_t language;
    const char* seconds;
    Language table;
  };
  for (const Case& c : {Case{1, " s", Language::English}, Case{2, " 秒", Language::Chinese},
                        Case{3, " 秒", Language::Chinese}}) {
    PutCaption(c.language, 1618, "");
    PutCaption(c.language, 1601, "");
    LanguageNumber = c.language;
    ForgetPromptTexts();
    EXPECT_EQ(PromptText(Prompt::Seconds), c.seconds) << "language " << c.language;
    EXPECT_EQ(PromptText(Prompt::Idle), TextIn(c.table, Text::PromptIdle))
        << "language " << c.language;
  }
  // A record that holds a text wins over the table.
  PutCaption(3, 1618, "sec");
  LanguageNumber = 3;
  ForgetPromptTexts();
  EXPECT_EQ(PromptText(Prompt::Seconds), "sec");
  LanguageNumber = saved;
  ForgetPromptTexts();
}

}  // namespace
}  // namespace dp::app::test
