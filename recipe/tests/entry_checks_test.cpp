// The checks of the entry boxes when the operator leaves one: the edit lock
// and its message, the ranges, the access code, the stored auto-water limit,
// and the strength and match displays that an accepted value brings.
#include "recipe/recipe.h"
#include "recipe/tests/recipe_window.h"
#include "store/caption_tables.h"
#include "store/param_record.h"
#include "ui/msgbox.h"

namespace dp::recipe::test {
namespace {

using EntryChecks = RecipeWindowTest;

void PutCaption(int16_t record, std::string_view text) {
  // The caption buffer is shared, so it is emptied first and nothing of an earlier record gets
  // written along with the new text.
  CaptionRecord = {};
  SetCaptionRecordText(text);
  AccessCaptionRecord(kCaptionPut, record, 2);
}

// The concentration goes into pair 1 with bottle 1, the bottle that Label3_Click selects, so the
// tests need no bottle click of their own.
CatalogueEntry EntryForBottle1(float concentration) {
  CatalogueEntry e;
  e.name = "RED";
  e.concentration[0] = concentration;
  e.bottle[0] = 1;
  return e;
}

TEST_F(EntryChecks, EditWithoutTheCodeIsUndoneWithTheMessage) {
  PutCaption(kEntryCheckMessageRecord, "請先輸入密碼");
  WriteSolution(1, 1, Solution(500, 10, 2, 60, 40));
  Label3_Click(w_, 0);
  const int before = ui::MsgBoxCount();

  // Without the code the box falls back to the stored 60, exactly one message appears, and the
  // focus moves to Command1(3) instead of the start button.
  Enter(3, "70");

  EXPECT_EQ(w_.Text1(3).Text(), "60");
  EXPECT_EQ(ui::MsgBoxCount(), before + 1);
  EXPECT_EQ(ui::LastMsgBox().text, "<<<  請先輸入密碼   >>>");
  EXPECT_EQ(ui::LastMsgBox().buttons, ui::MsgButtons::Ok);
  EXPECT_TRUE(w_.Command1(3).Focused());
}

TEST_F(EntryChecks, MessageWithoutACaptionFileIsTheFrameAlone) {
  Enter(0, "300");
  // The frame puts two blanks before the text and three after it, so an empty text leaves five
  // blanks between the arrows.
  EXPECT_EQ(ui::LastMsgBox().text, "<<<     >>>");
  EXPECT_EQ(w_.Text1(0).Text(), "");
}

TEST_F(EntryChecks, LeavingAnUnchangedBoxGoesOnToTheStartButton) {
  WriteSolution(1, 1, Solution(500, 10, 2, 60, 40));
  Label3_Click(w_, 0);
  const int before = ui::MsgBoxCount();
  w_.Text1(3).SetFocus();
  // Moving to box 4 is what makes box 3 check itself. Its text still equals the stored one, so no
  // code is asked for, and the focus ends on the start button, not on box 4.
  w_.Text1(4).SetFocus();
  EXPECT_EQ(ui::MsgBoxCount(), before);
  EXPECT_TRUE(w_.Command1(1).Focused());
}

TEST_F(EntryChecks, TheAccessCodeUnlocksAndArmsTheCalibration) {
  Enter(5, "5820396147");
  // A wrong code leaves the lock text empty and the three calibration labels unlit; the right one
  // below changes both.
  EXPECT_EQ(w_.UnlockText, "");
  EXPECT_EQ(Fore("Label4", 12), 0);

  Enter(5, kCode);
  EXPECT_EQ(w_.UnlockText, "ok");
  for (int i : {12, 39, 41}) EXPECT_EQ(Fore("Label4", i), 12) << i;
  EXPECT_TRUE(w_.Command1(1).Focused());
}

TEST_F(EntryChecks, RangesWithTheCode) {
  struct Case {
    int box;
    const char* text;
    const char* after;
  };
  // A value out of range empties the box; it does not bring back the earlier text as a locked edit
  // does. The limits themselves pass: 2000 stays and 2001 goes. An accepted text is kept as typed,
  // blanks included.
  const Case cases[] = {
      {0, "2000", "2000"}, {0, "2001", ""},   {0, "12345", ""},      {1, "100.00", "100.00"},
      {1, "100.001", ""},  {1, "101", ""},    {2, "1.5", "1.5"},     {2, "100.5", ""},
      {3, "-50", ""},      {4, "150", "150"}, {0, " 500 ", " 500 "},
  };
  Unlock();
  for (const Case& c : cases) {
    Enter(c.box, c.text);
    EXPECT_EQ(w_.Text1(c.box).Text(), c.after) << "box " << c.box << " '" << c.text << "'";
  }
}

TEST_F(EntryChecks, AutoWaterLimitIsStoredOnlyWithTheCode) {
  // Without the code the entry is dropped silently: nothing is stored, yet the focus still goes on
  // to the start button.
  Enter(8, " 40 ");
  EXPECT_EQ(ReadParamText(44, 51), "");
  EXPECT_TRUE(w_.Command1(1).Focused());

  Unlock();
  Enter(8, " 40 ");
  // The stored text loses the blanks typed around it and is filled up with blanks on the right.
  EXPECT_EQ(GetParamRecord(44, 51), "40                  ");
}

TEST_F(EntryChecks, StockPercentHundredShowsTheStoredStrength) {
  WriteStrength(1, 1, "001.5000");
  Label3_Click(w_, 0);
  Unlock();
  // The percent is entered first, so that leaving box 1 has something to correct: 2 % times the
  // stored 1.5 gives 3.0. At a stock percent of 50 the factor shows 1.0 and there is no corrected
  // value.
  Enter(2, "2");
  Enter(1, "100");
  EXPECT_EQ(w_.Text1(9).Text(), "1.5");
  EXPECT_EQ(Caption("Label4", 80), "3.0");
  EXPECT_EQ(Fore("Label4", 80), 14);

  Enter(1, "50");
  EXPECT_EQ(w_.Text1(9).Text(), "1.0");
  EXPECT_EQ(Caption("Label4", 80), "---");
}

TEST_F(EntryChecks, StrengthFactorAsEnteredCorrectsThePercent) {
  Label3_Click(w_, 0);
  Unlock();
  Enter(1, "100");
  Enter(2, "2");
  // A stored factor of 3.5 would be shown as 1.0, but a typed 5 counts: 2 % times 5 gives 10.0.
  // Colour 14 marks a factor other than 1, colour 7 a factor of 1.
  Enter(9, "5");  // outside the stored range, used as entered
  EXPECT_EQ(Caption("Label4", 80), "10.0");
  EXPECT_EQ(Fore("Label4", 80), 14);
  Enter(9, "1");
  EXPECT_EQ(Caption("Label4", 80), "2.0");
  EXPECT_EQ(Fore("Label4", 80), 7);
  // With a percent of 0 there is nothing to correct, so the result shows "0" and the typed 1.2 is
  // put back to 1.0.
  Enter(2, "0");
  Enter(9, "1.2");
  EXPECT_EQ(Caption("Label4", 80), "0");
  EXPECT_EQ(w_.Text1(9).Text(), "1.0");
}

TEST_F(EntryChecks, PreparationPercentIsMatchedWithTheCatalogue) {
  struct Case {
    const char* prep;
    int colour;
    bool startEnabled;
  };
  // Percents are compared as numbers, so "1.50" matches 1.5. The pair is found by its bottle,
  // which is why MatchedPair stays 1 even for 2 %; only the colour and the start button show the
  // mismatch.
  const Case cases[] = {{"1.5", 9, true}, {"1.50", 9, true}, {"2", 12, false}};
  WriteCatalogue(1, {EntryForBottle1(1.5f)});
  Label3_Click(w_, 0);
  Unlock();
  for (const Case& c : cases) {
    Enter(2, c.prep);
    EXPECT_EQ(Entry().MatchedPair, 1) << c.prep;
    EXPECT_EQ(Back("Label4", 2), c.colour) << c.prep;
    EXPECT_EQ(w_.Command1(1).Enabled(), c.startEnabled) << c.prep;
  }
}

TEST_F(EntryChecks, PreparationPercentWithoutCatalogueEntry) {
  Label3_Click(w_, 0);
  // The mark and the disabled button are set as an earlier mismatch would leave them. With no
  // catalogue entry to compare against, the entry has to clear both.
  w_.Label4(2).SetBackColor(12);
  w_.Command1(1).SetEnabled(false);
  Unlock();
  Enter(2, "2");
  EXPECT_EQ(Back("Label4", 2), 0);
  EXPECT_TRUE(w_.Command1(1).Enabled());
  EXPECT_FALSE(w_.Command1(1).Focused());  // nothing else happens
}

}  // namespace
}  // namespace dp::recipe::test
