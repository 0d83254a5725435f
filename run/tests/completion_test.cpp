// Completion: the result formulas, the stored solution and strength
// records, the batch list entries of kinds 1 and 2 with their standing
// time, and the alarms until the vessel is taken away.
#include <cmath>

#include "app/batch_slots.h"
#include "run/batch_records.h"
#include "run/tests/run_fixture.h"
#include "store/param_record.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "store/strength_file.h"

namespace dp::run::test {
namespace {

// Checks how a batch ends, first the result arithmetic alone and then whole runs through the
// timer's states. The fixture fills a batch record and the window's captions as if pouring and
// water were done, and the run then starts directly at a completion state. After some held time
// the tests read back the captions, the alarm patterns, the stored records and the batch list.
// Setting balance 5 to 0 stands for lifting the vessel, which lets the run end. Changes to a batch
// record must follow the call to Batch, which writes the same fields.
TEST(BatchResultFormulas, MadeConcentrationAndErrorWithoutDivisionsByZero) {
  struct Case {
    float total, missing, percent;
    float made, concentration, error;
    bool inTolerance;
  };
  // First row: 500 - 0.2 = 499.8 g made, 2 * 500 / 499.8 = 2.0008 % and 0.2 / 500 = 0.04 % error.
  // The first two rows place the tolerance between 0.04 and 0.06 %. Rows without a positive total
  // have error 0 yet must not pass as in tolerance.
  const Case cases[] = {
      {500, 0.2f, 2, 499.8f, 2.0008f, 0.04f, true},
      {500, 0.3f, 2, 499.7f, 2.0012f, 0.06f, false},
      {500, 0, 1, 500, 1, 0, true},
      {500, -0.2f, 2, 500.2f, 1.9992f, -0.04f, true},  // a little over
      {0, 10, 2, 0, 0, 0, false},                      // no total: nothing to work out
      {-5, 0, 2, 0, 0, 0, false},
      {100, 100, 2, 0, 0, 100, false},  // nothing made: no concentration
      {100, 150, 2, -50, 0, 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " " << c.missing);
    const BatchResult r = ResultOf(c.total, c.missing, c.percent);
    EXPECT_FLOAT_EQ(r.made, c.made);
    EXPECT_NEAR(r.concentration, c.concentration, 2e-5);
    EXPECT_NEAR(r.errorPercent, c.error, 2e-4);
    EXPECT_EQ(InTolerance(r), c.inTolerance);
  }
  // A NaN total must come out as zeros, since these figures go into captions and stored records.
  const BatchResult nan = ResultOf(std::nanf(""), 1, 2);
  EXPECT_EQ(nan.concentration, 0);
  EXPECT_EQ(nan.errorPercent, 0);
}

// Starts each run with the batch already complete, so a test controls the result through the
// missing grams alone. The defaults, 10 % stock and 60 + 40 % water, describe a batch that gets no
// list entry when it ends.
class Completion : public RunTest {
 protected:
  // A batch on `row` of bottle 7 whose water is complete but for `missing` g.
  void Batch(int row, float total, float missing, float stock = 10, float cold = 60,
             float hot = 40) {
    Ready(100);
    const auto rec = app::BatchSlot(w(), row);
    rec.capacity = total;
    rec.stockPercent = stock;
    rec.prepPercent = 2;
    rec.coldPercent = cold;
    rec.hotPercent = hot;
    rec.bottle = 7;
    rec.solutionTotal = total;
    rec.waterMissing = missing;
    rec.transferRatio = 0.97f;
    w().SelectedBottle = 7;
    w().Text1(1).SetText(Format(stock, "##0"));
    w().Text1(2).SetText("2");
    w().Label4(40).SetCaption("500.00");
    w().Label4(68).SetCaption("0");
    w().Label4(71).SetCaption("1");
    w().Label4(6).SetCaption("RED 12");
    Steady(5, 1200);
    Hold(0.1);
    // Net weight is therefore 0 while the vessel stands, and far below zero once a test sets the
    // balance to 0.
    w().ZeroWeight[5] = 1200;  // the vessel with the batch is the zero
  }
  // The record the bottle had when it was chosen.
  void Chosen(int16_t bottle, const std::string& reserved) {
    // Capacity 1 serves as a mark: a completed batch stores its own total there, so a 1 read back
    // later shows that the record was not rewritten.
    SolutionRecord = SolutionRecordData{};
    SolutionRecord.Reserved2 = reserved;
    SolutionRecord.CupCapacity = 1;
    ASSERT_TRUE(AccessSolutionRecord(kSolutionPut, bottle));
  }
  SolutionRecordData Stored(int16_t bottle) {
    // Reading a record goes through the global SolutionRecord, so its contents are saved and put
    // back. Otherwise looking at one bottle would change the buffer that a test still has to
    // check.
    const SolutionRecordData keep = SolutionRecord;
    AccessSolutionRecord(kSolutionGet, bottle);
    SolutionRecordData s = SolutionRecord;
    SolutionRecord = keep;
    return s;
  }
  void Finish(int16_t row = 1) {
    Begin(kResult, row);
    ASSERT_TRUE(ReachState(kResultStands, 3));
  }
};

// Missing 0.2 g of 500 stores 2.0008 %, shown rounded as 2.001. The reserved text comes from the
// record chosen beforehand and must survive the rewrite, while capacity and percentages come from
// the batch.
TEST_F(Completion, ResultInToleranceIsShownAndStoredInTheBottlesRecord) {
  Batch(2, 500, 0.2f);
  Chosen(7, "keep these");
  Finish(2);
  EXPECT_EQ(w().Label2(2).Caption(), "< ok >");
  EXPECT_EQ(w().Label4(58).Caption(), "2.001");
  EXPECT_EQ(w().Label4(59).Caption(), "0.040%");
  EXPECT_EQ(w().Label4(58).ForeColor(), Color::Palette(11));
  EXPECT_EQ(w().Label4(60).Caption(), "2026/01/05 08:00");
  EXPECT_EQ(w().Label4(65).Caption(), "97.00%");
  // Element 9 is kRunMarker; 1 is kGoodMarker, which selects the short pulse checked below.
  EXPECT_EQ(w().ZeroWeight[9], 1);
  EXPECT_EQ(Back(), 1);
  const SolutionRecordData s = Stored(7);
  EXPECT_EQ(s.CupCapacity, 500);
  EXPECT_EQ(s.StockPercent, 10);
  EXPECT_EQ(s.PrepPercent, 2);
  EXPECT_EQ(s.ColdWaterPercent, 60);
  EXPECT_EQ(s.HotWaterPercent, 40);
  EXPECT_NEAR(s.ActualConcentration, 2.0008f, 2e-5);
  EXPECT_NEAR(s.ErrorPercent, 0.04f, 2e-4);
  EXPECT_FLOAT_EQ(s.TransferRatio, 0.97f);
  // Stored texts come back filled with spaces to their field widths, here 20 characters, so the
  // expected strings carry the trailing blanks.
  EXPECT_EQ(s.PreparedAt, "2026/01/05 08:00    ");
  EXPECT_EQ(s.TotalWeightText, "500.00 ");
  EXPECT_EQ(s.Use300g, "0");
  EXPECT_EQ(s.ManualAddition, "1");
  EXPECT_EQ(s.Reserved2, "keep these ");
  // A 1 s pulse while the vessel stays on; then the run ends without a row.
  Hold(3);
  EXPECT_EQ(sent_[0], 1);
  EXPECT_EQ(sent_[2], 0);
  Steady(5, 0);
  ASSERT_TRUE(ReachState(kNoRun, 3));
  EXPECT_EQ(w().Timer2().Interval(), 0);
  // List rows count from 1 and captions from 0, so batch row 2 would have been listed at index 1.
  EXPECT_EQ(w().Label7(1).Caption(), "");
  EXPECT_EQ(w().ZeroWeight[9], 0);
}

// Missing 0.3 g of 500 is 0.06 %, just over the tolerance, so the marker becomes kBadMarker (3).
TEST_F(Completion, ResultOutOfToleranceIsRedBlinksAndSoundsLonger) {
  Batch(1, 500, 0.3f);
  Finish();
  EXPECT_EQ(w().Label4(59).Caption(), "0.060%");
  EXPECT_EQ(w().Label4(59).ForeColor(), Color::Palette(12));
  EXPECT_EQ(w().ZeroWeight[9], 3);
  Hold(3);
  EXPECT_EQ(sent_[0], 3);
  EXPECT_EQ(sent_[1], 3);
  const int afterFirst = patterns_;
  // The holds add up to 3, 7 and 11 s: no repeat may come by 7 s, and exactly one by 11 s.
  Hold(4);
  EXPECT_EQ(patterns_, afterFirst);  // no second pulse within 6 s
  Hold(4);
  EXPECT_EQ(patterns_, afterFirst + 1);
  EXPECT_NEAR(SingleOf(Format(Stored(7).ErrorPercent, "#0.000")), 0.06, 1e-6);
}

TEST_F(Completion, BatchWithNothingPouredStoresZerosAndCountsAsOutOfTolerance) {
  Batch(1, 500, 0);
  // Overrides the 500 that Batch has just written. The error then shows as 0.000%, yet the marker
  // must still be the bad one.
  app::BatchSlot(w(), 1).solutionTotal = 0;
  Finish();
  EXPECT_EQ(w().Label4(58).Caption(), "0.000");
  EXPECT_EQ(w().Label4(59).Caption(), "0.000%");
  EXPECT_EQ(w().ZeroWeight[9], 3);
  const SolutionRecordData s = Stored(7);
  EXPECT_EQ(s.ActualConcentration, 0);
  EXPECT_EQ(s.ErrorPercent, 0);
}

TEST_F(Completion, UndilutedStockUpdatesTheStrengthRecordOfItsStation) {
  struct Case {
    const char* strength;
    const char* stored;
  };
  // An empty or zero strength is stored as 1; other values keep four decimals in an
  // eight-character text.
  const Case cases[] = {{"0", "001.0000"}, {"", "001.0000"}, {"1.25", "001.2500"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    Batch(1, 500, 0.1f, 100);
    StationNumber = 2;
    w().Text1(9).SetText(c.strength);
    Finish();
    // Record 207 belongs to station 2 and bottle 7, so a record written for station 1 would not
    // satisfy the check.
    AccessD140Record(kD140Get, 207);
    EXPECT_EQ(D140Record.substr(0, 8), c.stored);
    ui::Desktop::Get().EndProgram();
    StationNumber = 1;
  }
}

TEST_F(Completion, StageTwoOfAnotherBottleKeepsThatBottlesOwnFields) {
  Batch(1, 500, 0.1f);
  Chosen(9, "bottle nine");
  // The order matters: storing bottle 7 last leaves its data in the buffer, while the batch is
  // then pointed at bottle 9. Completion has to fetch bottle 9's own reserved text and leave the
  // buffer as it was.
  Chosen(7, "bottle seven");  // the chosen bottle's record is in the buffer
  app::BatchSlot(w(), 1).bottle = 9;
  Finish();
  EXPECT_EQ(Stored(9).Reserved2, "bottle nine");
  EXPECT_EQ(Stored(9).CupCapacity, 500);
  EXPECT_EQ(Stored(7).CupCapacity, 1);
  EXPECT_EQ(SolutionRecord.Reserved2, "bottle seven");
}

TEST_F(Completion, BatchListEntriesOfKindsOneAndTwo) {
  struct Case {
    RunStep state;
    float stock, cold, hot;
    int16_t fullStrength;
    const char* kind;  // nullptr: not listed
  };
  // Kind 1 needs undiluted stock, water shares that reach 100 % and full-strength mode off. Each
  // unlisted row breaks one of these: stock 50, shares 60 + 39 = 99, or the mode on. Stage 1 with
  // shares 30 + 20 is listed as kind 2.
  const Case cases[] = {
      {kResultStands, 100, 60, 40, 0, "1"},     {kResultStands, 50, 60, 40, 0, nullptr},
      {kResultStands, 100, 60, 39, 0, nullptr}, {kResultStands, 100, 60, 40, 1, nullptr},
      {kStage1Done, 10, 30, 20, 0, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.stock);
    Batch(3, 500, 0.1f, c.stock, c.cold, c.hot);
    // This text must reappear as the standing-time limit of 1800 in the listed cases.
    WriteParamText(99, 7, "1800");
    FullStrengthMode = c.fullStrength;
    w().ZeroPending3k = 0;
    Begin(c.state, 3);
    Hold(3);
    EXPECT_EQ(w().RunState, c.state);  // the vessel is still on
    Steady(5, 0);
    ASSERT_TRUE(ReachState(kNoRun, 4));
    const auto rec = app::BatchSlot(w(), 3);
    // The row is reused by every case, so an unlisted batch must leave both the caption and
    // listedRow empty.
    if (c.kind == nullptr) {
      EXPECT_EQ(w().Label7(2).Caption(), "");
      EXPECT_EQ(rec.listedRow, 0);
    } else {
      EXPECT_EQ(w().Label7(2).Caption(), "RED 12");
      EXPECT_EQ(w().Label8(2).Caption(), "7");
      EXPECT_EQ(w().Label9(2).Caption(), "2");
      EXPECT_EQ(w().Label15(2).Caption(), c.kind);
      EXPECT_EQ(rec.kind, SingleOf(c.kind));
      EXPECT_EQ(rec.listedRow, 3);
      EXPECT_GT(rec.recordedAt, 0);
      EXPECT_EQ(app::StandTimeSlot(w(), 3).limit, 1800);
      EXPECT_EQ(app::StandTimeSlot(w(), 3).lastAlarm, 0);
    }
    // The mode is global and would otherwise carry over into later tests.
    FullStrengthMode = 0;
    ui::Desktop::Get().EndProgram();
  }
}

TEST_F(Completion, StageOneLeftOnTheBalanceSoundsEveryTenSeconds) {
  Batch(1, 500, 0.1f, 10, 30, 20);
  Begin(kStage1Done, 1);
  Hold(3);
  EXPECT_EQ(sent_[0], 3);
  const int first = patterns_;
  // After 9 s in all there is still no repeat; by 12 s there must be exactly one.
  Hold(6);
  EXPECT_EQ(patterns_, first);
  Hold(3);
  EXPECT_EQ(patterns_, first + 1);
  EXPECT_EQ(w().RunState, kStage1Done);
}

}  // namespace
}  // namespace dp::run::test
