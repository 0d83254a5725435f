// The main window's description: every control the window's code addresses
// exists with its index range and built-in caption, and the layout fits the
// screen without controls covering each other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ui/form_desc.h"

namespace dp::app::test {
namespace {

// The text comes from the source tree, at the folder the build gives in DP_SOURCE_DIR, so the
// tests check the file as it stands there and need no window.
ui::FormDesc Desc() {
  std::ifstream in(std::string(DP_SOURCE_DIR) + "/app/forms/QXADWb.toml");
  std::stringstream s;
  s << in.rdbuf();
  return ui::ParseFormDesc(s.str(), "QXADWb.toml");
}

// Gives the first control with this name and index, or null when there is none. The pointer leads
// into d.controls, so the description must outlive it; the tests keep theirs in a local d.
const ui::ControlDesc* Find(const ui::FormDesc& d, const std::string& name, int index) {
  for (const auto& c : d.controls)
    if (c.name == name && c.index == index) return &c;
  return nullptr;
}

TEST(MainWindowDescription, HasEveryControlArrayWithItsRange) {
  const ui::FormDesc d = Desc();
  // Each number is the highest index, not a count: Label1 with 179 has the 180 controls 0 to 179.
  const std::map<std::string, int> arrays = {
      {"Command1", 13}, {"Text1", 9},   {"Label1", 179}, {"Label2", 3},   {"Label3", 3},
      {"Label4", 80},   {"Label5", 9},  {"Label6", 37},  {"Label7", 9},   {"Label8", 9},
      {"Label9", 9},    {"Label10", 9}, {"Label11", 9},  {"Label12", 35}, {"Label13", 37},
      {"Label14", 2},   {"Label15", 9}, {"Label16", 5},  {"Label17", 9},  {"Label18", 1}};
  for (const auto& [name, hi] : arrays) {
    for (int i = 0; i <= hi; ++i) EXPECT_NE(Find(d, name, i), nullptr) << name << "(" << i << ")";
    // One past the end must be missing too, so a control added there fails the test until the
    // table follows.
    EXPECT_EQ(Find(d, name, hi + 1), nullptr) << name << " beyond " << hi;
  }
  // A lone control is found under index 0 as well; inArray is what sets it apart from an array
  // with one element.
  for (const char* lone : {"Picture1", "Timer1", "Timer2", "Timer3"}) {
    const ui::ControlDesc* c = Find(d, lone, 0);
    ASSERT_NE(c, nullptr) << lone;
    EXPECT_FALSE(c->inArray) << lone;
  }
  EXPECT_EQ(Find(d, "Text1", 5)->passwordChar, '*');
}

TEST(MainWindowDescription, BuiltInCaptions) {
  const ui::FormDesc d = Desc();
  struct Case {
    const char* name;
    int index;
    const char* caption;
  };
  // Captions are compared to the last character, so the blank at the end of "杯容量 " counts. Number
  // rows are checked at their ends and breaks: Label12 has 0.9 at 18 and 0.1 at 26, which fits
  // steps of 0.1, then 0.09 at 27 and 0.01 at 35, which fits steps of 0.01.
  const Case cases[] = {
      {"Command1", 0, "END"},       {"Command1", 1, "確認"},      {"Command1", 2, "電磁閥系數"},
      {"Command1", 3, "取消"},      {"Command1", 4, "計量"},      {"Command1", 5, "狀態"},
      {"Command1", 6, "天平系數"},  {"Command1", 7, "校正"},      {"Command1", 8, "設定"},
      {"Command1", 9, "COPY"},      {"Command1", 10, "配方輸入"}, {"Command1", 11, "確認"},
      {"Command1", 12, "0"},        {"Command1", 13, "COPY"},     {"Label4", 0, "杯容量 "},
      {"Label4", 1, "母液%"},       {"Label4", 2, "泡製%"},       {"Label4", 3, "冷水% "},
      {"Label4", 4, "熱水%"},       {"Label4", 5, "代碼"},        {"Label4", 8, "300g"},
      {"Label4", 9, "5"},           {"Label4", 11, "D/%g"},       {"Label4", 12, "10"},
      {"Label4", 24, "熱水"},       {"Label4", 23, "冷水 >"},     {"Label4", 27, "冷水 <"},
      {"Label4", 25, "ON"},         {"Label4", 28, "ON"},         {"Label4", 30, "ON"},
      {"Label4", 26, "OFF"},        {"Label4", 29, "OFF"},        {"Label4", 31, "OFF"},
      {"Label4", 35, "1"},          {"Label4", 36, "1"},          {"Label4", 37, "實際濃度"},
      {"Label4", 38, "3kg"},        {"Label4", 39, "10"},         {"Label4", 41, "10"},
      {"Label4", 44, "COM"},        {"Label4", 48, "---"},        {"Label4", 49, "---"},
      {"Label4", 50, "警報時間秒"}, {"Label4", 56, "誤差比%"},    {"Label4", 61, "DEL"},
      {"Label4", 66, "底水重量"},   {"Label4", 69, "Language"},   {"Label4", 70, "+"},
      {"Label4", 74, "Auto"},       {"Label4", 75, "< 480"},      {"Label3", 0, "1"},
      {"Label3", 3, "4"},           {"Label18", 0, "1"},          {"Label18", 1, "2"},
      {"Label1", 0, "1"},           {"Label1", 179, "180"},       {"Label14", 0, "11"},
      {"Label14", 2, "13"},         {"Label12", 0, "100"},        {"Label12", 17, "1"},
      {"Label12", 18, "0.9"},       {"Label12", 26, "0.1"},       {"Label12", 27, "0.09"},
      {"Label12", 35, "0.01"},
  };
  for (const Case& c : cases) {
    const ui::ControlDesc* found = Find(d, c.name, c.index);
    ASSERT_NE(found, nullptr) << c.name << "(" << c.index << ")";
    EXPECT_EQ(found->caption, c.caption) << c.name << "(" << c.index << ")";
  }
}

TEST(MainWindowDescription, FitsTheScreenAndNothingOverlaps) {
  const ui::FormDesc d = Desc();
  // The height is fixed and the width only limited. With the title bar taken off, no control may
  // reach below 11300 - 450 = 10850.
  EXPECT_EQ(d.height, 11300);
  EXPECT_LE(d.width, 19200);
  std::vector<const ui::ControlDesc*> shown;
  for (const auto& c : d.controls) {
    // Timers show nothing on the screen, so their place is not checked and they stay out of the
    // overlap test.
    if (c.kind == ui::ControlKind::Timer) continue;
    EXPECT_GE(c.left, 0) << c.name << "(" << c.index << ")";
    EXPECT_GE(c.top, 0) << c.name << "(" << c.index << ")";
    EXPECT_LE(c.left + c.width, d.width) << c.name << "(" << c.index << ")";
    // The window's height includes its title bar (about 450 twips).
    EXPECT_LE(c.top + c.height, d.height - 450) << c.name << "(" << c.index << ")";
    shown.push_back(&c);
  }
  // j starts after i, so each pair is looked at once and no control is held against itself.
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const auto& a = *shown[i];
      const auto& b = *shown[j];
      // One of the four is enough. Touching edges count as apart: left 100 with width 50 ends at
      // 150, and a neighbour may start at 150, but at 149 it must lie above or below.
      bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                   a.top + a.height <= b.top || b.top + b.height <= a.top;
      EXPECT_TRUE(apart) << a.name << "(" << a.index << ") covers " << b.name << "(" << b.index
                         << ")";
    }
}

TEST(MainWindowDescription, LiveWeightsAndTargetsAreLarge) {
  const ui::FormDesc d = Desc();
  // Only the first pair names its type; the braces after it take theirs from that one.
  for (auto [name, index] : {std::pair{"Label2", 0},
                             {"Label2", 1},
                             {"Label2", 2},
                             {"Label2", 3},
                             {"Label4", 46},
                             {"Label4", 47}})
    EXPECT_GE(Find(d, name, index)->fontSize, 20) << name << "(" << index << ")";
}

}  // namespace
}  // namespace dp::app::test
