// Choosing a station, page and bottle: what the window shows of the bottle's
// catalogue entry, shelf life and last preparation, the recipe entries it
// fills, and the grid colours; with missing, short and damaged files.
#include <cmath>
#include <limits>

#include "app/run_states.h"
#include "recipe/recipe.h"
#include "recipe/tests/recipe_window.h"
#include "store/dye_catalogue.h"

namespace dp::recipe::test {
namespace {

using Display = RecipeWindowTest;

CatalogueEntry RedEntry() {
  CatalogueEntry e;
  e.name = "RED 1";
  e.description = "Reactive red, cold brand";
  e.concentration[0] = 0.5f;
  e.bottle[0] = 11;
  e.concentration[1] = 1.5f;
  e.bottle[1] = 12;
  e.concentration[4] = 2.5f;  // slot 5
  e.bottle[4] = 13;
  e.bottle[2] = 99;  // no concentration: not shown
  e.shelfLife = "24";
  e.flag = "R";
  e.unit = "%";
  return e;
}

TEST_F(Display, BottleWithCatalogueEntryAndLastPreparation) {
  CatalogueEntry blue;
  blue.name = "BLUE";
  blue.unit = "g/l";
  WriteCatalogue(1, {blue, RedEntry()});
  SolutionRecordData rec = Solution(500, 10, 1.5f, 60, 40, "2026/01/04 10:00");
  rec.ActualConcentration = 1.50123f;
  rec.ErrorPercent = 0.04f;
  rec.TransferRatio = 0.934f;
  rec.TotalWeightText = "500.01";
  rec.ManualAddition = "1";
  WriteSolution(1, 12, rec);

  Label3_Click(w_, 0);
  w_.Click(w_.Label1(11));

  EXPECT_EQ(w_.SelectedBottle, 12);
  EXPECT_EQ(Caption("Label4", 6), "RED 1       ");
  EXPECT_EQ(Caption("Label4", 7), store::Fixed("Reactive red, cold brand", 50));
  // Pairs 1, 2 and 5; pair 3 has a bottle but no concentration.
  EXPECT_EQ(Caption("Label4", 13), "11");
  EXPECT_EQ(Caption("Label4", 19), "0.5");
  EXPECT_EQ(Caption("Label4", 14), "12");
  EXPECT_EQ(Caption("Label4", 20), "1.5");
  EXPECT_EQ(Caption("Label4", 15), "---");
  EXPECT_EQ(Caption("Label4", 21), "");
  EXPECT_EQ(Caption("Label4", 51), "13");
  EXPECT_EQ(Caption("Label4", 53), "2.5");
  EXPECT_EQ(Caption("Label4", 52), "---");
  EXPECT_EQ(Caption("Label4", 17), "R");
  EXPECT_EQ(Caption("Label4", 18), "%");
  // 22 hours of 24 gone.
  EXPECT_EQ(Caption("Label4", 76), "24");
  EXPECT_EQ(Caption("Label4", 77), "2");
  EXPECT_EQ(Back("Label4", 77), 5);
  // The recipe of the last preparation.
  EXPECT_EQ(w_.Text1(0).Text(), "500");
  EXPECT_EQ(w_.Text1(1).Text(), "10.0");
  EXPECT_EQ(w_.Text1(2).Text(), "1.5");
  EXPECT_EQ(w_.Text1(3).Text(), "60");
  EXPECT_EQ(w_.Text1(4).Text(), "40");
  EXPECT_EQ(Caption("Label4", 58), "1.5012");
  EXPECT_EQ(Caption("Label4", 59), "0.040%");
  EXPECT_EQ(Caption("Label4", 60), "2026/01/04 10:00");
  EXPECT_EQ(Caption("Label4", 65), "93.40%");
  EXPECT_EQ(Caption("Label4", 40), "500.01 ");
  EXPECT_EQ(Caption("Label4", 71), "1");
  EXPECT_EQ(Back("Label4", 70), 11);
  // Targets, strength and the match with the catalogue's 1.5 %.
  EXPECT_EQ(Caption("Label4", 47), "75.000");
  EXPECT_EQ(Caption("Label4", 46), "---");
  EXPECT_EQ(Caption("Label4", 80), "---");
  EXPECT_EQ(w_.Text1(9).Text(), "-");
  EXPECT_EQ(Entry().MatchedPair, 2);
  EXPECT_EQ(Back("Label4", 2), 9);
  EXPECT_TRUE(w_.Command1(1).Enabled());
  EXPECT_TRUE(w_.Command1(1).Focused());
}

TEST_F(Display, UnitOtherThanPercentIsGramsPerLitre) {
  CatalogueEntry e = RedEntry();
  e.unit = "g";
  WriteCatalogue(1, {e});
  Label3_Click(w_, 0);
  w_.Click(w_.Label1(11));
  EXPECT_EQ(Caption("Label4", 18), "g/l");
}

TEST_F(Display, ShelfLifeLeftByAgeOfThePreparation) {
  struct Case {
    const char* preparedAt;
    const char* left;
    int colour;
  };
  // Now is 2026/01/05 08:00.
  const Case cases[] = {
      {"2026/01/04 10:00", "2", 5},
      {"2026/01/04 02:00", "-6", 12},
      {"2025/12/15 12:00", "-476", 0},
  };
  WriteCatalogue(1, {RedEntry()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preparedAt);
    WriteSolution(1, 12, Solution(500, 10, 1.5f, 60, 40, c.preparedAt));
    Label3_Click(w_, 0);
    w_.Click(w_.Label1(11));
    EXPECT_EQ(Caption("Label4", 77), c.left);
    EXPECT_EQ(Back("Label4", 77), c.colour);
  }
}

TEST_F(Display, PreparationPercentOtherThanTheCatalogueBlocksTheStart) {
  WriteCatalogue(1, {RedEntry()});
  WriteSolution(1, 12, Solution(500, 10, 2, 60, 40));
  Label3_Click(w_, 0);
  w_.Click(w_.Label1(11));
  EXPECT_EQ(Entry().MatchedPair, 2);
  EXPECT_FLOAT_EQ(Entry().MatchedConcentration, 1.5f);
  EXPECT_EQ(Back("Label4", 2), 12);
  EXPECT_FALSE(w_.Command1(1).Enabled());
}

TEST_F(Display, EntryWithoutTheBottleBlocksTheStartEvenWhenItsLastPairMatches) {
  // The entry shown lists bottles 21..26; the last pair's 3 % is the very
  // percent of the recipe, but none of its pairs is the chosen bottle 12.
  CatalogueEntry e;
  e.name = "YELLOW";
  for (int k = 0; k < 6; ++k) {
    e.concentration[k] = 0.5f * static_cast<float>(k + 1);
    e.bottle[k] = static_cast<int16_t>(21 + k);
  }
  WriteCatalogue(1, {e});
  WriteSolution(1, 12, Solution(500, 10, 3, 50, 50));
  Label3_Click(w_, 0);
  w_.Click(w_.Label1(11));
  ASSERT_EQ(w_.SelectedBottle, 12);
  ASSERT_EQ(Caption("Label4", 6), "---");  // the catalogue does not list bottle 12

  bbpcc7(Entry(), w_, 21);

  EXPECT_EQ(Caption("Label4", 6), "YELLOW      ");
  EXPECT_EQ(Caption("Label4", 54), "3.0");
  EXPECT_EQ(w_.Text1(2).Text(), "3.0");
  EXPECT_EQ(Entry().MatchedPair, 0);
  EXPECT_EQ(Back("Label4", 2), 12);
  EXPECT_FALSE(w_.Command1(1).Enabled());
}

TEST_F(Display, StockBelowTheSmallestWeightLeavesNoTargetAndNoWater) {
  // 320 g at 0.1 % from a 10 % stock: 3.2 g, below the 5 g the 3 kg
  // balance accepts.
  DispenseOptions[9] = 5;
  WriteSolution(1, 1, Solution(320, 10, 0.1f, 50, 50));
  Label3_Click(w_, 0);
  EXPECT_FLOAT_EQ(Entry().StockWeight, 3.2f);
  EXPECT_EQ(Caption("Label4", 47), "");
  EXPECT_EQ(Caption("Label4", 46), "---");
  EXPECT_EQ(w_.Text1(3).Text(), "");
  EXPECT_EQ(w_.Text1(4).Text(), "");
}

TEST_F(Display, MissingFilesShowBlanks) {
  // A fresh installation: no catalogue, no solution records yet.
  w_.Label4(77).SetBackColor(3);
  Label3_Click(w_, 0);
  for (int i : {6, 7, 13, 19, 17, 18, 51, 53}) EXPECT_EQ(Caption("Label4", i), "---") << i;
  EXPECT_EQ(Caption("Label4", 76), "-");
  EXPECT_EQ(Caption("Label4", 77), "-");
  EXPECT_EQ(Back("Label4", 77), 3);   // left as it was
  EXPECT_EQ(w_.Text1(0).Text(), "");  // capacity 0 shows nothing
  EXPECT_EQ(w_.Text1(1).Text(), "0.0");
  EXPECT_EQ(w_.Text1(3).Text(), "0");
  EXPECT_EQ(Back("Label4", 2), 0);
  EXPECT_TRUE(w_.Command1(1).Enabled());
  EXPECT_EQ(Caption("Label4", 47), "---");
  // The solution record file was made with its 180 blank records.
  EXPECT_EQ(Bytes(*SolutionFileName(1)).size(), 180u * 80u);
}

TEST_F(Display, ShortAndDamagedFilesShowBlanksAndStayIntact) {
  // A catalogue cut in the middle of its first record, and a solution file
  // of one record followed by noise.
  const std::string catalogue = CatalogueBytes(RedEntry()).substr(0, 100);
  SetBytes(*CatalogueFileName(1), catalogue);
  SolutionRecordData rec = Solution(500, 10, 1.5f, 60, 40);
  std::string damaged = rec.Encode();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  store::PutSingle(damaged, 2, nan);   // stock percent
  store::PutSingle(damaged, 6, inf);   // preparation percent
  store::PutSingle(damaged, 12, nan);  // actual concentration
  damaged.replace(20, 20, std::string("\xff\x00\x81zz", 5) + std::string(15, '\0'));
  damaged[60] = '\0';
  SetBytes(*SolutionFileName(1), damaged + "\x01\x02\x03");

  Label3_Click(w_, 0);

  EXPECT_EQ(Caption("Label4", 6), "---");
  EXPECT_EQ(w_.Text1(0).Text(), "500");
  EXPECT_EQ(w_.Text1(1).Text(), "");
  EXPECT_EQ(w_.Text1(2).Text(), "");
  EXPECT_EQ(Caption("Label4", 58), "");
  EXPECT_EQ(Caption("Label4", 47), "---");
  // The switch holding a NUL shows blank.
  EXPECT_EQ(Caption("Label4", 68), " ");
  // The catalogue is never written; the solution file keeps its first record.
  EXPECT_EQ(Bytes(*CatalogueFileName(1)), catalogue);
  EXPECT_EQ(Bytes(*SolutionFileName(1)).substr(0, 80), damaged);
}

TEST_F(Display, PageTwoShowsBottlesBeyondTheFileAsBlank) {
  WriteSolution(1, 1, Solution(500, 10, 1.5f, 60, 40));
  Label3_Click(w_, 0);
  w_.Label1(5).SetForeColor(5);
  Label18_Click(w_, 1);
  EXPECT_EQ(Caption("Label1", 0), "181");
  EXPECT_EQ(Caption("Label1", 179), "360");
  EXPECT_EQ(w_.SelectedBottle, 181);
  EXPECT_EQ(Back("Label1", 0), 9);
  EXPECT_EQ(Back("Label18", 1), 9);
  EXPECT_EQ(Back("Label18", 0), 0);
  EXPECT_EQ(Fore("Label1", 5), 5);  // page 1's grid colours stay
  EXPECT_EQ(w_.Text1(0).Text(), "");
  EXPECT_EQ(w_.Text1(1).Text(), "0.0");
  EXPECT_EQ(Bytes(*SolutionFileName(1)).size(), 180u * 80u);  // nothing written
}

TEST_F(Display, StationThreeUsesItsOwnFiles) {
  CatalogueEntry e = RedEntry();
  e.name = "GREEN 3";
  WriteCatalogue(3, {e});
  WriteSolution(3, 12, Solution(300, 100, 1.5f, 80, 20, "", "1"));
  WriteStrength(3, 12, "001.2000");

  w_.Click(w_.Label3(2));
  EXPECT_EQ(StationNumber, 3);
  EXPECT_EQ(Entry().StationIndex, 2);
  EXPECT_EQ(Caption("Label4", 79), "3");
  EXPECT_EQ(Back("Label3", 2), 12);
  EXPECT_EQ(Back("Label3", 0), 1);
  EXPECT_TRUE(w_.Command1(13).Enabled());
  EXPECT_EQ(Back("Label4", 78), 8);

  w_.Click(w_.Label1(11));
  EXPECT_EQ(Caption("Label4", 6), "GREEN 3     ");
  EXPECT_EQ(w_.Text1(0).Text(), "300");
  // Strength record 412: (3 - 1) * 200 + 12.
  EXPECT_EQ(w_.Text1(9).Text(), "1.2");
  EXPECT_EQ(Caption("Label4", 80), "1.8");
  EXPECT_EQ(Fore("Label4", 80), 14);
  EXPECT_TRUE(std::filesystem::exists(Host("c:\\kortexe\\data\\ADD20cc.DAT")));
  EXPECT_FALSE(std::filesystem::exists(Host("c:\\kortexe\\data\\ADD20.DAT")));
}

TEST_F(Display, UndilutedStockTargetsOnTheSmallBalance) {
  struct Case {
    const char* strength;
    const char* factor;
    const char* corrected;
    int colour;
    const char* target300;
    const char* target3k;
  };
  const Case cases[] = {
      {"001.0000", "1.0", "2.0", 7, "10.000", "490.000"},
      {"001.2000", "1.2", "2.4", 14, "12.000", "488.000"},
      {"000.2000", "1.0", "2.0", 7, "10.000", "490.000"},
      {"003.5000", "1.0", "2.0", 7, "10.000", "490.000"},
      {"000.3330", "0.333", "0.666", 14, "3.330", "496.670"},
      {"", "1.0", "2.0", 7, "10.000", "490.000"},
  };
  WriteSolution(1, 1, Solution(500, 100, 2, 80, 20, "", "1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    WriteStrength(1, 1, c.strength);
    Label3_Click(w_, 0);
    EXPECT_EQ(w_.Text1(9).Text(), c.factor);
    EXPECT_EQ(Caption("Label4", 80), c.corrected);
    EXPECT_EQ(Fore("Label4", 80), c.colour);
    EXPECT_EQ(Caption("Label4", 46), c.target300);
    EXPECT_EQ(Caption("Label4", 47), c.target3k);
  }
  // The same recipe with the switch off weighs the stock on the 3 kg balance.
  w_.Click(w_.Label4(68));
  EXPECT_EQ(Caption("Label4", 68), "0");
  EXPECT_EQ(Caption("Label4", 46), "---");
  EXPECT_EQ(Caption("Label4", 47), "10.000");
}

TEST_F(Display, GridColoursByShelfLife) {
  CatalogueEntry life;
  life.name = "RED";
  life.shelfLife = "24";
  life.concentration[0] = life.concentration[1] = life.concentration[2] = 1;
  life.bottle[0] = 1;
  life.bottle[1] = 2;
  life.bottle[2] = 3;
  CatalogueEntry noLife;
  noLife.name = "BLUE";
  noLife.concentration[0] = 1;
  noLife.bottle[0] = 4;
  WriteCatalogue(1, {life, noLife});
  WriteSolution(1, 1, Solution(500, 10, 1, 50, 50, "2025/12/28 02:00"));  // 174 h: 150 past
  WriteSolution(1, 2, Solution(500, 10, 1, 50, 50, "2026/01/03 22:00"));  // 34 h: 10 past
  WriteSolution(1, 3, Solution(500, 10, 1, 50, 50, "2026/01/05 07:00"));  // fresh
  WriteSolution(1, 4, Solution(500, 10, 1, 50, 50, "2025/01/01 00:00"));  // no shelf life
  WriteSolution(1, 5, Solution(500, 10, 1, 50, 50, "2025/01/01 00:00"));  // not listed
  w_.Label1(150).SetForeColor(4);

  Label3_Click(w_, 0);

  EXPECT_EQ(Fore("Label1", 0), 5);
  EXPECT_EQ(Fore("Label1", 1), 12);
  EXPECT_EQ(Fore("Label1", 2), 15);
  EXPECT_EQ(Fore("Label1", 3), 15);
  EXPECT_EQ(Fore("Label1", 4), 15);
  EXPECT_EQ(Fore("Label1", 150), 4);  // buttons 151..180 keep theirs
  // The buffer still holds the chosen bottle's record, for the run to write
  // its results from.
  EXPECT_EQ(w_.SelectedBottle, 1);
  EXPECT_EQ(SolutionRecord.PreparedAt.substr(0, 16), "2025/12/28 02:00");
}

TEST_F(Display, ChoosingABottleCancelsARun) {
  w_.RunState = kDyeBoxPour;
  w_.Timer2().SetInterval(30);
  w_.Click(w_.Label1(3));
  EXPECT_EQ(w_.RunState, kNoRun);
  EXPECT_EQ(w_.Timer2().Interval(), 0);
  EXPECT_EQ(w_.SelectedBottle, 4);
  EXPECT_EQ(Back("Label1", 3), 9);
  EXPECT_EQ(Back("Label1", 0), 0);
}

}  // namespace
}  // namespace dp::recipe::test
