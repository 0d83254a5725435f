// Splitting scenario lines into words, quoted texts and comments.
#include <gtest/gtest.h>

#include "script/tokens.h"

namespace dp::script {
namespace {

// Checks the word splitter with tables of lines and the quoting by reading its result back. Show
// flattens tokens into one string, joined by | and with quoted ones in single quotes, so a table
// row states both the words and which of them are text values. Refused lines are matched by a
// fragment of the error, not its full wording.
std::string Show(const std::vector<Token>& tokens) {
  std::string s;
  for (const auto& t : tokens)
    s += (s.empty() ? "" : "|") + (t.quoted ? "'" + t.text + "'" : t.text);
  return s;
}

// Four or seven hex digits after # make a comment; only exactly six make a colour word.
TEST(LineWords, SplitsWordsQuotesAndComments) {
  struct Case {
    const char* line;
    const char* words;
  } cases[] = {
      {"click QXADWb.Command1(3)", "click|QXADWb.Command1(3)"},
      {"  \tkey  X.T(0)\tenter  ", "key|X.T(0)|enter"},
      {"# only a comment", ""},
      {"", ""},
      {"wait 5 # five seconds", "wait|5"},
      {"wait 5# glued comment", "wait|5"},
      {R"(type A.B(1) "12.5")", "type|A.B(1)|'12.5'"},
      {R"(msgbox == "a # not a comment")", "msgbox|==|'a # not a comment'"},
      {R"(log "say \"hi\" \\ done")", R"(log|'say "hi" \ done')"},
      {R"(launched == "c:\kortexe\qxkort.exe P")", R"(launched|==|'c:\kortexe\qxkort.exe P')"},
      {R"(set X.T(0).text "")", "set|X.T(0).text|''"},
      {"wait 1\r", "wait|1"},
      {"expect X.L(1).backcolor == #FF00aa # colour, then a comment",
       "expect|X.L(1).backcolor|==|#FF00aa"},
      {"wait 1 #FF00 short: a comment", "wait|1"},
      {"wait 1 #FF00AA7 long: a comment", "wait|1"},
      {R"(log "ends with backslash\\")", R"(log|'ends with backslash\')"},
  };
  for (const auto& c : cases) {
    std::vector<Token> t;
    std::string err;
    ASSERT_TRUE(SplitLine(c.line, t, err)) << c.line << ": " << err;
    EXPECT_EQ(Show(t), c.words) << c.line;
  }
}

// In the second case the backslash takes the last quote as part of the text, so nothing closes it.
TEST(LineWords, RefusesBrokenQuotes) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {R"(log "no end)", "closing quote"},
      {R"(log "escaped end\")", "closing quote"},
      {R"(log "a"b)", "stand apart"},
      {R"(log a"b")", "quote inside a word"},
  };
  for (const auto& c : cases) {
    std::vector<Token> t;
    std::string err;
    EXPECT_FALSE(SplitLine(c.line, t, err)) << c.line;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.line << ": " << err;
  }
}

// The text ending in a backslash matters most: if Quote did not double it, it would escape the
// closing quote.
TEST(LineWords, QuoteReadsBack) {
  for (std::string text : {"", "plain", "with \"quotes\"", "back\\slash", "c:\\dir\\"}) {
    std::vector<Token> t;
    std::string err;
    ASSERT_TRUE(SplitLine("log " + Quote(text), t, err)) << text;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].text, text);
  }
}

}  // namespace
}  // namespace dp::script
