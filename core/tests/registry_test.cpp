// Typed access to registered variables by name.
#include <gtest/gtest.h>

#include "core/registry.h"

namespace dp {
namespace {

// Variables of each type are registered under a name, then written as text through VarRef and read
// back from the variable itself, which proves that the registry refers to them and keeps no copy.
// Reading goes through Text or Number. ParseVarName, tested last, splits a "Name(index)" text into
// the two parts that Find and Set take.
TEST(VarRef, SetAndTextPerType) {
  int16_t i16[3] = {};
  int32_t i32 = 0;
  float f = 0;
  std::string s[2];
  bool b = false;
  Registry r;
  // The 1 is the lower bound: three elements get the indices 1 to 3, and index 1 is i16[0].
  r.Array("Small", i16, 1);
  r.Scalar("Long", i32);
  r.Scalar("Single", f);
  r.Array("Texts", s);
  r.Scalar("Flag", b);

  const VarRef* small = r.Find("Small");
  ASSERT_TRUE(small);
  EXPECT_TRUE(small->IsArray());
  EXPECT_EQ(small->Lo(), 1);
  EXPECT_EQ(small->Hi(), 3);
  EXPECT_TRUE(small->Set(1, "2.5"));
  EXPECT_EQ(i16[0], 2);  // halves to even
  EXPECT_TRUE(small->Set(3, "99999"));
  EXPECT_EQ(i16[2], 32767);  // clamped
  EXPECT_FALSE(small->Set(0, "1"));
  EXPECT_FALSE(small->Set(4, "1"));
  // A numeric variable takes only a whole number text, so trailing letters and an empty text are
  // refused.
  EXPECT_FALSE(small->Set(2, "12abc"));
  EXPECT_FALSE(small->Set(2, ""));
  EXPECT_EQ(small->Text(3), "32767");
  EXPECT_STREQ(small->TypeName(), "int16");

  const VarRef* lng = r.Find("Long");
  EXPECT_TRUE(lng->Set(0, " -3.5 "));
  // The spaces around the number are accepted, and -3.5 goes to the even -4.
  EXPECT_EQ(i32, -4);
  EXPECT_FALSE(lng->Set(1, "1"));

  EXPECT_TRUE(r.Find("Single")->Set(0, "2.675"));
  EXPECT_EQ(f, 2.675f);
  EXPECT_EQ(r.Find("Single")->Text(0), "2.675");

  const VarRef* texts = r.Find("Texts");
  EXPECT_TRUE(texts->IsText());
  EXPECT_TRUE(texts->Set(1, " 12.5 kg"));
  EXPECT_EQ(texts->Text(1), " 12.5 kg");
  // A text variable keeps the string as typed; Number reads just its leading number.
  EXPECT_EQ(texts->Number(1), 12.5);

  EXPECT_TRUE(r.Find("Flag")->Set(0, "1"));
  EXPECT_TRUE(b);
  EXPECT_EQ(r.Find("Flag")->Text(0), "1");
  EXPECT_EQ(r.Find("Nothing"), nullptr);
}

TEST(ParseVarName, SplitsNameAndIndex) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    int index;
    bool hasIndex;
  };
  const Case cases[] = {
      {"BalanceTable(50)", true, "BalanceTable", 50, true},
      {"QXADWb.RunState", true, "QXADWb.RunState", 0, false},
      {"Table(-1)", true, "Table", -1, true},
      {"Table()", false, "", 0, true},
      {"Table(1", false, "", 0, true},
      {"(3)", false, "", 0, true},
      {"Table(x)", false, "", 0, true},
      {"Table)", false, "", 0, false},
      {"", false, "", 0, false},
  };
  for (const auto& c : cases) {
    std::string name;
    // -7 is a value no row expects, so a name without an index must set index to 0 itself.
    int index = -7;
    bool hasIndex = false;
    bool ok = ParseVarName(c.text, name, index, hasIndex);
    EXPECT_EQ(ok, c.ok) << c.text;
    // This is checked on failure too: an opening bracket counts as an index even when the rest is
    // malformed, as in "Table(1".
    EXPECT_EQ(hasIndex, c.hasIndex) << c.text;
    if (c.ok) {
      EXPECT_EQ(name, c.name);
      EXPECT_EQ(index, c.index);
    }
  }
}

}  // namespace
}  // namespace dp
