// The shown-text table: a text for every name in every language, and the
// texts that scenarios and operators know, as they are shown.
#include <gtest/gtest.h>

#include <string>

#include "core/shown_texts.h"

namespace dp {
namespace {

// The tables are checked row by row for order and content, then the languages against each other
// for their marks. After that, chosen texts are compared letter for letter, first as stored and
// then with values put in by Filled. A changed wording therefore fails here even when the table is
// well formed, and the expected text has to be changed with it.
TEST(ShownTexts, EveryNameHasATextInEveryLanguage) {
  for (Language language : kLanguages) {
    const auto table = TextTable(language);
    ASSERT_EQ(table.size(), static_cast<size_t>(kTextCount));
    for (int i = 0; i < kTextCount; ++i) {
      const auto id = static_cast<Text>(i);
      // TextIn uses the id as a row number, so a row out of place would show another text's words
      // under this name.
      EXPECT_EQ(table[static_cast<size_t>(i)].id, id) << "row " << i << " out of order";
      EXPECT_FALSE(TextIn(language, id).empty())
          << "text " << i << " is empty in language " << static_cast<int>(language);
    }
  }
}

TEST(ShownTexts, PlacesForValuesAreTheSameInEveryLanguage) {
  // A translation that loses %2 would drop the number from the message.
  for (int i = 0; i < kTextCount; ++i) {
    const auto id = static_cast<Text>(i);
    for (char mark = '1'; mark <= '9'; ++mark) {
      // The braces make a string of the two characters, such as "%1".
      const std::string m = {'%', mark};
      // Only the presence of a mark is compared, not its position or how often it occurs, since
      // word order differs between languages.
      EXPECT_EQ(TextIn(Language::English, id).find(m) == std::string_view::npos,
                TextIn(Language::Chinese, id).find(m) == std::string_view::npos)
          << "text " << i << " has " << m << " in one language only";
    }
  }
}

TEST(ShownTexts, TextsAsTheyAreShown) {
  struct Case {
    Text id;
    Language language;
    const char* shown;
  };
  // The language of the words need not be that of the table: BalanceSilent is Chinese in the
  // English table, and the stop question is English in the Chinese one. Leading spaces, as in "
  // g", are part of the text.
  const Case cases[] = {
      {Text::StopRunningQuestion, Language::Chinese, " <<Warning>> Stop running?"},
      {Text::StopRunningQuestion, Language::English, " <<Warning>> Stop running?"},
      {Text::BalanceSilent, Language::English, "無回應"},
      {Text::PrintNeedsWindows, Language::Chinese,
       "列印需要視窗: 請以視窗啟動 dyeprep 再列印本頁。"},
      {Text::PromptIdle, Language::Chinese, "請選擇站別與瓶號，輸入配方後按「確認」開始"},
      {Text::PromptIdle, Language::English,
       "Choose the station and the bottle, enter the recipe, then press 確認 to start"},
      {Text::PromptSeconds, Language::Chinese, " 秒"},
      {Text::PromptGrams, Language::English, " g"},
      {Text::DriftAdvice, Language::English, "drifted: recalibrate"},
      {Text::VesselBackQuestion, Language::Chinese,
       "The vessel is back on the balance. Go on with the water? (No cancels the batch.)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextIn(c.language, c.id), c.shown) << static_cast<int>(c.id);
}

TEST(ShownTexts, MessagesWithValuesComposeAsShown) {
  // Two values are given, so the 998 and the 15 in the result come from the text itself.
  EXPECT_EQ(Filled(TextIn(Language::English, Text::TopUpLimits), {"997", "100"}),
            "997 (  997 >100 )( 998 > 15 )");
  // Filled takes strings only: a number must arrive already formatted, and "11.40" keeps its last
  // zero.
  EXPECT_EQ(Filled(TextIn(Language::English, Text::WaterStoppedShort),
                   {"the valve delivered too little water", "13", "11.40"}),
            "Water stopped: the valve delivered too little water (valve 13). Water still missing: "
            "11.40 g");
  // The caller passes both the text as typed, 25 letters, and the 20 that were kept, A to T;
  // Filled cuts nothing.
  EXPECT_EQ(
      Filled(TextIn(Language::English, Text::RecordTextCut),
             {"Record 28", "ABCDEFGHIJKLMNOPQRSTUVWXY", "20", "CP950", "ABCDEFGHIJKLMNOPQRST"}),
      "Record 28: \"ABCDEFGHIJKLMNOPQRSTUVWXY\" is longer than a record (20 characters of code "
      "page CP950); stored as \"ABCDEFGHIJKLMNOPQRST\".");
  EXPECT_EQ(Filled(TextIn(Language::English, Text::EditLocked), {"請先輸入密碼"}),
            "<<<  請先輸入密碼   >>>");
}

TEST(ShownTexts, FilledPutsEachValueOnceAndLeavesOtherMarks) {
  struct Case {
    const char* pattern;
    // An initializer_list only points at its elements; they stay alive here because the braces
    // that build cases give them the lifetime of that array.
    std::initializer_list<std::string_view> values;
    const char* want;
  };
  // A '%' followed by a space, a bracket or the end of the pattern is no mark and is copied. In
  // "%1 %3" with one value the first mark is filled and the second stays as it is.
  const Case cases[] = {
      {"%1 and %2", {"a", "b"}, "a and b"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1", {"%2"}, "%2"},      // a value is not filled again
      {"%1 %3", {"a"}, "a %3"},  // no value for the mark
      {"100 % sure, %", {}, "100 % sure, %"},
      {"(%1 %)", {"+2.0"}, "(+2.0 %)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filled(c.pattern, c.values), c.want) << c.pattern;
}

}  // namespace
}  // namespace dp
