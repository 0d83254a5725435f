// The main window QXADWb: the station's operator screen and the program's
// only entry point. It owns the mailboxes it shares with the run (the run's
// state, the zero requests and tares, the batch table), the
// status refresh (Timer1), the run timer (Timer2) and the metering cycle
// (Timer3). Its members are public so that the recipe entry (recipe/) and
// the preparation run (run/) can work on them as the window's own code does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_states.h"
#include "store/window_texts.h"
#include "ui/form.h"

namespace dp::app {

// What a balance display shows while the balance's readings have not come
// for longer than a second (the machine is not answering).
inline constexpr Text kSilentBalanceText = Text::BalanceSilent;
// Before the read-error count of balance 5 and of balance 6 (Label4(42)
// stands under the 300 g weight, so each names its balance): the built-in
// texts and the caption records that replace them.
inline constexpr Text kReadErrorsText[2] = {Text::ReadErrors3kg, Text::ReadErrors300g};
inline constexpr int16_t kReadErrorsCaptionRecord[2] = {2420, 2421};

// One control array of the window, bound to its controls after each load,
// addressed as the window's code does: Label4(47), Text1(5).
class ControlArray {
 public:
  explicit ControlArray(std::string name) : name_(std::move(name)) {}
  // The element; an index outside the array aborts with a message naming it
  // (a programming error, never operator input).
  ui::Control& operator()(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Name() const { return name_; }
  void Bind(const ui::Form& form);
  // A selection group first..last: element index in colour, the others 0.
  void Select(int first, int last, int index, int colour) const;

 private:
  std::string name_;
  std::vector<ui::Control*> items_;
};

// The window's members (form-level variables): start-up and language, the
// run variables and the batch table, the metering cycle and the recipe
// entry's mailboxes. Kept together so that a new start of the program begins
// from a clean set.
struct QXADWbMembers {
  // ---- Start-up, settings and language ----------------------------------
  int16_t LanguageChoice = 0;   // language from file 44 record 2
  int16_t LanguageRequest = 0;  // language asked for by a click, 0 = none
  int16_t ActivateRefresh = 0;  // 1: next activation reruns PSWDDDN
  int16_t WaterStopMargin = 0;  // grams; kWaterByValveTime (999) = fill by valve time
  int16_t AutoConfirmSeconds = 0;

  // ---- What the run shares with the window (its own: run/run_vars.h) -------
  int16_t RunState = kNoRun;  // a RunStep (app/run_states.h)
  int16_t ConfirmRequest = 0;
  int16_t ExtraConfirm = 0;
  int16_t ZeroPending300 = 0;  // 6 = tare balance 6 when stable
  int16_t ZeroPending3k = 0;   // 5 = tare balance 5 when stable
  int16_t ZeroLock300 = 0;
  int16_t ZeroLock3k = 0;
  int16_t SelectedBottle = 0;
  int16_t PourOverride = 0;
  float WaterPhase = 0;
  float ZeroWeight[11] = {};      // 0..10, element b = tare of balance b
  float AutoConfirm[3] = {};      // 0..2
  float BatchStandTime[21] = {};  // 0..20
  float BatchTable[201] = {};     // 0..200, element 0 = current row

  // ---- Metering cycle and manual shots ------------------------------------
  // [0] state, [1] time of day the state began, [2] output of a calibration
  // or manual shot, [3] its seconds, [6] borrowed by the run, [10] 1 = store
  // the calibration.
  float ManualOutputJob[11] = {};  // 0..10
  float MeterSeconds = 0;          // seconds per repeated shot, 0 = single shot
  int16_t MeterOutput = 0;         // output of the repeated shots (11..13)
  int16_t MeterCount = 0;          // next result column 0..37
  float LastMeterNet = 0;
  float ShotSeconds = 0;      // seconds of a manual shot (Label12 grid)
  bool ShotCutShort = false;  // the shot being weighed was stopped by hand

  // ---- Mailboxes of the recipe entry --------------------------------------
  // What the recipe entry shares with the window and the other subsystems;
  // the rest of its state is its own (recipe/entry_state.h).
  std::string UnlockText;   // "ok" once the access code was accepted (recipe; the metering cycle)
  std::string FocusText;    // entry box text when it took the focus (the window; recipe)
  int16_t AdSelection = 0;  // copy target, index + 1, 0 = all (recipe, the window; copy)
  int16_t DeleteMode = 0;   // 1: a batch-list click clears its row (recipe; the run)
};

// Every member of QXADWbMembers by name: registered for the scenario runner
// and the service dump as "QXADWb.<name>", removed again with the window.
// A new member goes into the struct and into this list.
#define QXADWB_MEMBERS(X) \
  X(LanguageChoice)       \
  X(LanguageRequest)      \
  X(ActivateRefresh)      \
  X(WaterStopMargin)      \
  X(AutoConfirmSeconds)   \
  X(RunState)             \
  X(ConfirmRequest)       \
  X(ExtraConfirm)         \
  X(ZeroPending300)       \
  X(ZeroPending3k)        \
  X(ZeroLock300)          \
  X(ZeroLock3k)           \
  X(SelectedBottle)       \
  X(PourOverride)         \
  X(WaterPhase)           \
  X(ZeroWeight)           \
  X(AutoConfirm)          \
  X(BatchStandTime)       \
  X(BatchTable)           \
  X(ManualOutputJob)      \
  X(MeterSeconds)         \
  X(MeterOutput)          \
  X(MeterCount)           \
  X(LastMeterNet)         \
  X(ShotSeconds)          \
  X(UnlockText)           \
  X(FocusText)            \
  X(AdSelection)          \
  X(DeleteMode)

class QXADWb : public ui::Form, public QXADWbMembers {
 public:
  QXADWb();
  ~QXADWb() override;

  // ---- Controls (indexes as in the window's description) ----------------
  ControlArray Command1{"Command1"};  // 0..13
  ControlArray Text1{"Text1"};        // 0..9
  ControlArray Label1{"Label1"};      // 0..179 bottle grid
  ControlArray Label2{"Label2"};      // 0..3 weight displays
  ControlArray Label3{"Label3"};      // 0..3 station selector
  ControlArray Label4{"Label4"};      // 0..80
  ControlArray Label5{"Label5"};      // 0..9 batch list: row number
  ControlArray Label6{"Label6"};      // 0..37 metering result headings
  ControlArray Label7{"Label7"};      // 0..9 batch list: batch code
  ControlArray Label8{"Label8"};      // 0..9 batch list
  ControlArray Label9{"Label9"};      // 0..9 batch list
  ControlArray Label10{"Label10"};    // 0..9 batch list: minutes standing
  ControlArray Label11{"Label11"};    // 0..9 batch list: recorded weight
  ControlArray Label12{"Label12"};    // 0..35 shot-time grid
  ControlArray Label13{"Label13"};    // 0..37 metering results
  ControlArray Label14{"Label14"};    // 0..2 metering output
  ControlArray Label15{"Label15"};    // 0..9 batch list: batch kind
  ControlArray Label16{"Label16"};    // 0..5 copy targets
  ControlArray Label17{"Label17"};    // 0..9 batch list
  ControlArray Label18{"Label18"};    // 0..1 page selector
  ui::Control& Picture1() const { return (*this)("Picture1"); }
  // The prompt line along the window's foot: what the station waits for.
  ui::Control& PromptLine() const { return (*this)("PromptLine"); }
  ui::Control& Timer1() const { return (*this)("Timer1"); }
  ui::Control& Timer2() const { return (*this)("Timer2"); }
  ui::Control& Timer3() const { return (*this)("Timer3"); }

  // ---- What other subsystems give the window when they are installed ------
  // The weight calculation of the recipe entry (the start button runs it).
  void (*WeightCalculation)(QXADWb&) = nullptr;
  // Told when a run begins (its state and batch row) and when it ends (the
  // state it ended in, before the cancel command resets the run).
  void (*RunBegun)(QXADWb&, int16_t state, int16_t row) = nullptr;
  void (*RunEnded)(QXADWb&, int16_t state) = nullptr;
  // The bottle grid's colours redrawn (the run calls it after a result is
  // stored).
  void (*BottleGridRefresh)(QXADWb&) = nullptr;
  // What the run asks of the operator now, for the prompt line (also the
  // way the last run ended, while no run is active); empty: the window's
  // own prompt.
  std::string (*RunPrompt)(const QXADWb&) = nullptr;
  // What the subsystems keep of their own begins afresh with the window's
  // members (ResetMembers): each adds its reset when it is installed.
  std::vector<void (*)()> OwnStateResets;

  // ---- The window's own operations ----------------------------------------
  // Start-up (16 steps), activation, closing question.
  void Form_Load();
  void Form_Activate();
  // After a settings or coefficient window: the choice and the typed recipe
  // kept, the bottle's record read again, the weights recalculated.
  void KeepSelectionAfterSettings();
  void Form_Unload(bool& cancel);
  // Back to the members of a window never shown (a new start of the program).
  void ResetMembers() {
    static_cast<QXADWbMembers&>(*this) = QXADWbMembers{};
    for (void (*reset)() : OwnStateResets) reset();
  }
  // Settings refresh of the main window.
  void PSWDDDN();
  // The lowest overload limits of balances 5 and 6 (2500 g, and 250 g for a
  // limit below 200 g), applied after every settings load of this window.
  void RaiseBalanceLimits();
  // Language decision and the main window's captions.
  void pvbvb();
  // Buttons; the steps of buttons 1, 3 and 4.
  void Command1_Click(int index);
  void StartOrConfirm();
  // The one way a run starts: in state (kRunStart from the start button,
  // kStage2BalanceZero for a stage 2 chosen in the batch list,
  // kStage2VesselBack for a stage-1 vessel put back) on batch row row. False (logged) when the
  // program has no run installed.
  bool BeginRun(int16_t state, int16_t row);
  void CancelRun();
  void StartMetering();
  // Batch row for a new run (1..10), 0 = none.
  int16_t te1010();
  // The labels that work the machine: zero keys, water shots and their
  // stops, shot-time grid, metering output, alarm test, language, shortcut.
  void Label2_Click(int index);
  void Label4_Click(int index);
  void Label12_Click(int index);
  void Label14_Click(int index);
  // Entry box keys.
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int& keyCode);
  void Text1_KeyPress(int index, int& keyAscii);
  // Status refresh, run and metering timers.
  void Timer1_Timer();
  void Timer3_Timer();
  // The steps of the status refresh. ShowBalances is false when an
  // overload ended the program.
  bool ShowBalances();
  void ShowWaterOutputs(float now);
  void ShowPromptLine();
  void ShowBatchStandTimes(float now);
  void RecogniseStageOneVessel();
  void TakePendingTares();
  // Tare of balance b from its latest weight.
  void n5600(int16_t b);
  // Alarm pattern on signal channel 3: duration, sound and pause seconds.
  void Alarm(float duration, float sound, float pause);
  // Stops the water outputs 11, 12 and 13 at once.
  void StopWaterOutputs();

 protected:
  void OnLoad() override;
  void OnActivate() override;
  void OnQueryUnload(bool& cancel, bool fromUser) override;

 private:
  void BindControls();
  void DeclareHandlers();
  void RegisterMembers();
  void UnregisterMembers();
  // Shows a balance's read-error count under its weight (empty at 0).
  void ShowReadErrors(int b);

  // Text before the read-error counts of balances 5 and 6, in the current
  // language.
  std::string readErrorsCaption_[2] = {Tr(kReadErrorsText[0]), Tr(kReadErrorsText[1])};
};

// The one main window of the program (created on first use).
QXADWb& MainWindow();
// True once the main window has been created (tests and tools that must not
// create it by asking).
bool MainWindowExists();

}  // namespace dp::app
