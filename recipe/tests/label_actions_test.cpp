// The labels that act as buttons: what each posts for the status timer, the
// run and the PLC link, the switches, the delete mode and the batch-list
// rows, the selection grids, and the label shortcut that may fill in the
// access code only where the installation allows it.
#include "app/batch_slots.h"
#include "app/run_states.h"
#include "core/registry.h"
#include "plc/table_slots.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"
#include "recipe/tests/recipe_window.h"
#include "store/captions.h"
#include "ui/msgbox.h"

namespace dp::recipe::test {
namespace {

using Labels = RecipeWindowTest;

TEST_F(Labels, ZeroKeysOfTheBalancesOnlyWhenIdle) {
  w_.Click(w_.Label2(1));
  // Slot 6 belongs to Label2(1) and slot 5 to Label2(0); slot 0 receives the number of the slot
  // just pressed.
  EXPECT_FLOAT_EQ(BalanceZeroRequest[6], 0.5f);
  EXPECT_FLOAT_EQ(BalanceZeroRequest[0], 6);

  // The first press left values in slots 0 and 6. They are cleared so that the zeros below prove
  // that a click during a run posts nothing.
  plc::ResetPlcTables();
  w_.RunState = kVesselWait;
  w_.Click(w_.Label2(0));
  EXPECT_FLOAT_EQ(BalanceZeroRequest[5], 0);
  EXPECT_FLOAT_EQ(BalanceZeroRequest[0], 0);

  w_.RunState = kNoRun;
  BalanceZeroRequest[5] = 0.5f;  // a press still pending
  // While slot 5 still holds its 0.5, a second press must not post to slot 0 again.
  w_.Click(w_.Label2(0));
  EXPECT_FLOAT_EQ(BalanceZeroRequest[0], 0);
  w_.Click(w_.Label2(2));  // the net weight displays are no keys
  EXPECT_FLOAT_EQ(BalanceZeroRequest[0], 0);
}

TEST_F(Labels, ManualShotsAndStops) {
  // This label picks the shot length of 0.09 s, which each manual shot below takes over as its
  // seconds.
  w_.Click(w_.Label12(27));
  EXPECT_FLOAT_EQ(w_.ShotSeconds, 0.09f);
  EXPECT_EQ(Back("Label12", 27), 9);
  EXPECT_EQ(Back("Label12", 17), 0);

  struct Case {
    int on, off, output;
  };
  const Case cases[] = {{30, 31, 11}, {25, 26, 12}, {28, 29, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    // State 3 and storeShot 1 stand for a calibration shot in progress. The click must go back to
    // state 1 and clear storeShot, so that the manual shot is not stored as a calibration result.
    app::MeteringJob(w_).state = 3;  // a shot already running is started again
    app::MeteringJob(w_).storeShot = 1;
    w_.Timer3().SetInterval(0);
    w_.Click(w_.Label4(c.on));
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).output, static_cast<float>(c.output));
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).seconds, 0.09f);
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).state, 1);
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).storeShot, 0);
    EXPECT_EQ(w_.Timer3().Interval(), 30);
    w_.Click(w_.Label4(c.off));
    EXPECT_FLOAT_EQ(TimedOutputSlot(c.output).request, kOutputStopNow);
  }
}

TEST_F(Labels, CalibrationShotNeedsTheCodeAndNoShotRunning) {
  w_.Click(w_.Label4(39));
  EXPECT_FLOAT_EQ(app::MeteringJob(w_).state, 0);  // no code: ignored

  Unlock();
  // Unlike a manual shot, a calibration shot does not replace one that is running: output stays 0
  // because the click is ignored.
  app::MeteringJob(w_).state = 2;
  w_.Click(w_.Label4(39));
  EXPECT_FLOAT_EQ(app::MeteringJob(w_).output, 0);  // another shot runs: ignored

  struct Case {
    int label, output, amountLabel;
  };
  // The first column holds the labels that light up when the code is accepted; the last holds the
  // label that is coloured while its output's amount is being measured.
  const Case cases[] = {{12, 11, 62}, {39, 12, 63}, {41, 13, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    // The previous case leaves the state at 1, which would make the next click count as a second
    // shot and be ignored.
    app::MeteringJob(w_).state = 0;
    w_.Click(w_.Label4(c.label));
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).state, 1);
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).output, static_cast<float>(c.output));
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).seconds, 10);
    EXPECT_FLOAT_EQ(app::MeteringJob(w_).storeShot, 1);
    EXPECT_EQ(Back("Label4", c.amountLabel), 3);
    EXPECT_EQ(w_.Timer3().Interval(), 30);
  }
}

TEST_F(Labels, CodeShortcutActsOnlyWhereAllowed) {
  w_.Click(w_.Label4(24));
  EXPECT_EQ(w_.Text1(5).Text(), "");
  EXPECT_EQ(w_.UnlockText, "");

  // The same click does nothing until the settings file allows the shortcut.
  WriteAppSettings("[access]\nshortcuts = true\n");
  w_.Click(w_.Label4(24));
  EXPECT_FALSE(w_.Text1(5).Text().empty());
  EXPECT_NE(w_.Text1(5).Text(), kCode);  // the code itself never shows up
  EXPECT_EQ(w_.UnlockText, "ok");
  EXPECT_EQ(Fore("Label4", 41), 12);
  // The shortcut has to unlock for real, not just colour the labels: the calibration shot on
  // output 13 now starts.
  w_.Click(w_.Label4(41));
  EXPECT_FLOAT_EQ(app::MeteringJob(w_).output, 13);
}

TEST_F(Labels, ZeroRequestsUnlessLocked) {
  w_.Click(w_.Label4(48));
  w_.Click(w_.Label4(49));
  EXPECT_EQ(w_.ZeroPending300, 6);
  EXPECT_EQ(w_.ZeroPending3k, 5);
  // Both requests are reset by hand, so the zeros after the next clicks show that the locks held
  // them back.
  w_.ZeroPending300 = w_.ZeroPending3k = 0;
  w_.ZeroLock300 = w_.ZeroLock3k = 1;
  w_.Click(w_.Label4(48));
  w_.Click(w_.Label4(49));
  EXPECT_EQ(w_.ZeroPending300, 0);
  EXPECT_EQ(w_.ZeroPending3k, 0);
}

TEST_F(Labels, ForcedAcceptanceOnlyDuringThePour) {
  // The run state decides, not just the fact that a run is active: during the stock pour the same
  // click is ignored.
  w_.RunState = kStockPour;
  w_.Click(w_.Label4(8));
  EXPECT_EQ(w_.PourOverride, 0);
  w_.RunState = kDyeBoxPour;
  w_.Click(w_.Label4(8));
  EXPECT_EQ(w_.PourOverride, 1);
  EXPECT_EQ(Back("Label4", 8), 9);
}

TEST_F(Labels, AlarmTestPlaysThePatternShown) {
  w_.Click(w_.Label4(50));
  EXPECT_FLOAT_EQ(SignalTable[7], 5);
  EXPECT_FLOAT_EQ(SignalTable[8], 1);
  EXPECT_FLOAT_EQ(SignalTable[9], 1);
}

TEST_F(Labels, TogglesOfDeleteModeAutoAndSwitches) {
  w_.Click(w_.Label4(61));
  EXPECT_EQ(w_.DeleteMode, 1);
  EXPECT_EQ(Back("Label4", 61), 12);
  w_.Click(w_.Label4(61));
  EXPECT_EQ(w_.DeleteMode, 0);
  EXPECT_EQ(Back("Label4", 61), 0);

  w_.Click(w_.Label4(74));
  EXPECT_FLOAT_EQ(w_.AutoConfirm[0], 1);
  EXPECT_EQ(Back("Label4", 74), 9);
  w_.Click(w_.Label4(74));
  EXPECT_FLOAT_EQ(w_.AutoConfirm[0], 0);
  EXPECT_EQ(Back("Label4", 74), 0);

  // Only "1" counts as on. A blank, "0" or "-" therefore all turn to "1" at the first click, and
  // only the next click gives "0".
  for (const char* shown : {" ", "0", "-"}) {
    w_.Label4(71).SetCaption(shown);
    w_.Click(w_.Label4(71));
    EXPECT_EQ(Caption("Label4", 71), "1") << shown;
  }
  w_.Click(w_.Label4(71));
  EXPECT_EQ(Caption("Label4", 71), "0");
}

TEST_F(Labels, LanguageCycle) {
  struct Case {
    int16_t choice, request;
  };
  // The order is 3, 1, 2 and back to 3. LanguageRequest must be 0 again after each click, which
  // shows that the request was already served within it.
  for (const Case& c : {Case{3, 1}, Case{1, 2}, Case{2, 3}}) {
    w_.LanguageChoice = c.choice;
    w_.Click(w_.Label4(69));
    EXPECT_EQ(w_.LanguageChoice, c.request);
    EXPECT_EQ(LanguageNumber, c.request);
    EXPECT_EQ(w_.LanguageRequest, 0);
  }
  // The hidden label does it only with the code in the box.
  w_.LanguageChoice = 1;
  w_.Click(w_.Label4(10));
  EXPECT_EQ(w_.LanguageChoice, 1);
  Unlock();
  w_.Click(w_.Label4(10));
  EXPECT_EQ(w_.LanguageChoice, 2);
}

TEST_F(Labels, DeleteModeClearsOneRow) {
  for (app::ControlArray* a :
       {&w_.Label7, &w_.Label8, &w_.Label9, &w_.Label10, &w_.Label11, &w_.Label15, &w_.Label17})
    (*a)(2).SetCaption("x");
  w_.Label5(2).SetCaption("3");
  // Delete mode lasts for a single row: the click on a cell clears that row and switches the mode
  // off, so the next row click acts normally again. The caption in Label5 survives.
  w_.Click(w_.Label4(61));
  w_.Click(w_.Label9(2));
  EXPECT_EQ(w_.DeleteMode, 0);
  EXPECT_EQ(Back("Label4", 61), 0);
  for (const char* a : {"Label7", "Label8", "Label9", "Label10", "Label11", "Label15", "Label17"})
    EXPECT_EQ(Caption(a, 2), "") << a;
  EXPECT_EQ(Caption("Label5", 2), "3");
}

TEST_F(Labels, RowClickStartsStageTwo) {
  w_.Label7(3).SetCaption("RED");
  w_.Label15(3).SetCaption("2");
  // Cells count from 0 and batch slots from 1, so the row at index 3 belongs to slot 4, and
  // listedRow must name that same row 4 for the click to be accepted.
  app::BatchSlot(w_, 4).listedRow = 4;
  w_.Command1(1).SetEnabled(true);

  w_.RunState = kVesselBalanceZero;  // a run is active: nothing
  w_.Click(w_.Label8(3));
  EXPECT_EQ(w_.RunState, kVesselBalanceZero);

  w_.RunState = kNoRun;
  w_.Label15(3).SetCaption("1");  // not stage 1 of a two-stage batch
  w_.Click(w_.Label5(3));
  EXPECT_EQ(w_.RunState, kNoRun);

  // A "2" in Label15 marks the row as ready for its second stage. The clicks in this test use
  // different columns, and the highlight appears in Label11 whichever cell was hit.
  w_.Label15(3).SetCaption("2");
  w_.Click(w_.Label10(3));
  EXPECT_EQ(w_.RunState, kStage2BalanceZero);
  EXPECT_FLOAT_EQ(app::CurrentBatchRow(w_), 4);
  EXPECT_EQ(Back("Label11", 3), 12);
  EXPECT_EQ(Back("Label11", 0), 0);
  // Start is locked and Command1(3) opened for the length of the run, which Timer2 then drives.
  EXPECT_FALSE(w_.Command1(1).Enabled());
  EXPECT_TRUE(w_.Command1(3).Enabled());
  EXPECT_EQ(w_.Timer2().Interval(), 30);
}

TEST_F(Labels, RowWhoseRecordIsNotItsOwnIsRefused) {
  w_.Label7(1).SetCaption("RED");
  w_.Label15(1).SetCaption("2");
  // Slot 2 claims row 5 although the click is on row 2. The mismatch brings the message and leaves
  // both the run state and the current row untouched.
  app::BatchSlot(w_, 2).listedRow = 5;
  w_.Click(w_.Label11(1));
  EXPECT_EQ(ui::LastMsgBox().text, "<<<  k <> k   >>>");
  EXPECT_EQ(w_.RunState, kNoRun);
  EXPECT_FLOAT_EQ(app::CurrentBatchRow(w_), 0);
}

TEST_F(Labels, SelectionGrids) {
  w_.Click(w_.Label14(0));
  // The metering output is the index plus 11, and only one of these labels is marked at a time.
  EXPECT_EQ(w_.MeterOutput, 11);
  EXPECT_EQ(Back("Label14", 0), 9);
  w_.Click(w_.Label14(2));
  EXPECT_EQ(w_.MeterOutput, 13);
  EXPECT_EQ(Back("Label14", 0), 0);

  // These marks add up instead of replacing each other: 5 stays marked after 1 is clicked. Index 0
  // clears the marking, and AdSelection holds the index plus 1.
  w_.Click(w_.Label16(5));
  w_.Click(w_.Label16(1));
  EXPECT_EQ(w_.AdSelection, 2);
  EXPECT_EQ(Back("Label16", 5), 3);
  EXPECT_EQ(Back("Label16", 1), 3);
  w_.Click(w_.Label16(0));
  EXPECT_EQ(Back("Label16", 1), 0);
}

TEST_F(Labels, SwitchOfTheSmallBalanceRecalculates) {
  Unlock();
  Enter(0, "500");
  Enter(1, "100");
  Enter(2, "2");
  Enter(3, "80");
  Enter(4, "20");
  // The switch starts at "0" so that the click turns it on and recalculates: 500 g at 2 % from a
  // 100 % stock needs 10 g of stock and leaves 490 g.
  w_.Label4(68).SetCaption("0");
  w_.Click(w_.Label4(68));
  EXPECT_EQ(Caption("Label4", 68), "1");
  EXPECT_EQ(Caption("Label4", 46), "10.000");
  EXPECT_EQ(Caption("Label4", 47), "490.000");
  EXPECT_FLOAT_EQ(Entry().StockWeight, 10);
  w_.Click(w_.Label4(68));
  // With the switch off, the small balance gets no target and the 10 g of stock moves to the 3 kg
  // balance.
  EXPECT_EQ(Caption("Label4", 46), "---");
  EXPECT_EQ(Caption("Label4", 47), "10.000");
}

TEST_F(Labels, EntryStateIsSeenAsTheWindowsAndBeginsAfreshWithIt) {
  // The runner and the dump read the entry's own state under the window's
  // names; a new start of the program clears it with the window's members.
  w_.Click(w_.Label3(1));
  Unlock();
  Enter(0, "500");
  Enter(1, "100");
  Enter(2, "2");
  Enter(3, "80");
  Enter(4, "20");
  w_.Click(w_.Label4(68));  // the switch recalculates
  const VarRef* stock = Registry::Global().Find("QXADWb.StockWeight");
  const VarRef* station = Registry::Global().Find("QXADWb.StationIndex");
  // The lookups are checked with ASSERT because the lines below dereference both pointers.
  ASSERT_TRUE(stock && station);
  EXPECT_FLOAT_EQ(Entry().StockWeight, 10);
  EXPECT_EQ(stock->Number(0), Entry().StockWeight);
  EXPECT_EQ(station->Number(0), 1);
  // The same two references are read again after the reset without a new lookup, so they must
  // follow the live entry state and not a copy taken when they were found.
  w_.ResetMembers();
  EXPECT_EQ(stock->Number(0), 0);
  EXPECT_EQ(station->Number(0), 0);
  EXPECT_EQ(Entry().EntryCapacity, 0);
}

}  // namespace
}  // namespace dp::recipe::test
