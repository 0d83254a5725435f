// The balance calibration window: its load, the keys and their mailboxes,
// the history table and its paging, the intervals and the days left, the
// access code, and the display timer with the calibration record.
#include <algorithm>
#include <cmath>
#include <map>

#include "app/apply_captions.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/text.h"
#include "plc/tables.h"
#include "store/access_code.h"
#include "store/captions.h"
#include "store/settings.h"
#include "store/table_slots.h"
#include "store/time_log.h"
#include "ui/form_desc.h"
#include "windows/qx09a_text.h"
#include "windows/qx09f.h"

// Drives the calibration of six balances through request tables shared with the PLC link, and
// shows the history and calibration intervals kept in the time log. A key press stores its seconds
// under the balance's number, and element 0 of BalanceZeroRequest names the balance to be served.
// Timer1_Timer keeps posted requests moving, shows the live weight, and ends a calibration by
// recording the first heavy reading and closing the window. Log reads and writes pass through the
// one buffer TimeLogRecord, so its contents must be used before the next access.
extern const std::map<std::string, std::string> CalibrationForms;

namespace dp::windows {

namespace {

const ui::FormDesc& Description() {
  static const ui::FormDesc desc =
      ui::ParseFormDesc(CalibrationForms.at("QX09F.toml"), "QX09F.toml");
  return desc;
}

constexpr int kFormHeight = 10500;
constexpr int kTimerInterval = 10;           // ms
constexpr float kCalibrationKey = 4;         // seconds of key time
constexpr float kShortKey = 0.5f;            // "+ 1" and zero
constexpr float kCalibrationThreshold = 50;  // grams: the first reading above is recorded
// Compared with the absolute difference of two times of day, so the drop back to zero at midnight
// also brings on a refresh.
constexpr float kDaysRefreshSeconds = 60;
constexpr int kHistoryRows = 12;
constexpr const char* kWeightPattern = "####0.00#";

bool IsItem(int k) { return k >= 1 && k <= 6; }

// Gives 0 when element 0 names no balance, which the callers take as a free mailbox.
int BalanceNamedInMailbox() {
  const float v = BalanceZeroRequest[0];
  return v > 0 && v < 7 ? static_cast<int>(std::lround(v)) : 0;
}

// Seconds above zero mean a key is still waiting; the entry is back at zero once the PLC has sent
// it.
bool HasUnsent(int b) {
  return IsItem(b) && (BalanceZeroRequest[b] > 0 || BalanceCalRequest[b] > 0);
}

// Element 0 may name balance b when it is free, names b already, or names a
// balance with nothing left to send.
bool MailboxFreeFor(int b) {
  // If element 0 names balance 2 and its key is waiting, balance 5 has to wait; once 2 has nothing
  // left to send, 5 may take over.
  const int owner = BalanceNamedInMailbox();
  return owner == 0 || owner == b || !HasUnsent(owner);
}

// A stability state or a stored number as a palette colour (0 when it is
// none).
int ColourOf(float state) { return state >= 0 && state <= 15 ? static_cast<int>(state) : 0; }

// A full-length empty record. It is filled in place when writing, and appended as padding when
// reading.
std::string Blank30() { return std::string(kTimeLogRecordLength, ' '); }

}  // namespace

QX09F::QX09F() : ui::Form("QX09F", Description()) {
  DP_REGISTER_MEMBERS("QX09F", QX09F_MEMBERS);
  using ui::Event;
  Events().Add({
      {"Command1", Event::Click, ui::Method(&QX09F::Command1_Click)},
      {"Label1", Event::Click, ui::Method(&QX09F::Label1_Click)},
      {"Label2", Event::Click, ui::Method(&QX09F::Label2_Click)},
      {"Label4", Event::Click, ui::Method(&QX09F::Label4_Click)},
      {"Label7", Event::Click, ui::Method(&QX09F::Label7_Click)},
      {"Text1", Event::GotFocus, ui::Method(&QX09F::Text1_GotFocus)},
      {"Text1", Event::KeyDown, ui::KeyMethod(&QX09F::Text1_KeyDown)},
      {"Text1", Event::KeyPress, ui::KeyMethod(&QX09F::Text1_KeyPress)},
      {"Text1", Event::LostFocus, ui::Method(&QX09F::Text1_LostFocus)},
      {"Timer1", Event::Timer, ui::Method(&QX09F::Timer1_Timer)},
  });
}

QX09F::~QX09F() { DP_UNREGISTER_MEMBERS("QX09F", QX09F_MEMBERS); }

void QX09F::Form_Load() {
  Resize(Width(), kFormHeight);
  CenterOnScreen();
  // The last balance chosen is zeroed, then item 1 is selected.
  Command1_Click(3);
  // Label4_Click writes the item captions and the intervals, then selects item 1 once more.
  Label1_Click(1);
  Label4_Click(0);
  // Clears the mark of a calibration begun earlier; otherwise the timer could record a weight
  // above 50 g without a new key press.
  BalanceCalRequest[0] = 0;
  (*this)("Timer1").SetInterval(kTimerInterval);
  pvbvb();
}

void QX09F::OnUnload() {
  // A request whose balance element 0 does not name would never be sent:
  // it is taken back rather than left to block that balance's keys.
  const int owner = BalanceNamedInMailbox();
  for (int b = 1; b <= 6; ++b) {
    // Requests this window did not post are left alone.
    if (!posted_[b]) continue;
    posted_[b] = false;
    // The balance named by element 0 can still be served after the window has closed, so its
    // request stays.
    if (!HasUnsent(b) || owner == b) continue;
    Log().warn(
        "balance calibration window closed before the PLC took the key request of balance {}; "
        "the request is withdrawn",
        b);
    BalanceZeroRequest[b] = 0;
    BalanceCalRequest[b] = 0;
  }
}

void QX09F::pvbvb() {
  // When this returns false, the captions remain as they are.
  if (!ReadLanguageUnchecked()) return;
  ApplyCaptions(*this, QX09FCaptions);
}

// ---- Keys and their mailboxes ----------------------------------------------

void QX09F::PostKey(float* table, int b, float seconds) {
  // The request is stored before the mailbox is claimed, so element 0 does not name a balance
  // ahead of its key. If another balance holds the mailbox, the key stays in the table and
  // KeepPostedKeys tries again.
  table[b] = seconds;
  posted_[b] = true;
  ClaimMailbox(b);
}

void QX09F::ClaimMailbox(int b) {
  if (IsItem(b) && MailboxFreeFor(b)) BalanceZeroRequest[0] = static_cast<float>(b);
}

// Runs at each timer tick, for all six balances and not just the selected one, so a key that had
// to wait gets its turn after the operator has moved on.
void QX09F::KeepPostedKeys() {
  for (int b = 1; b <= 6; ++b) {
    if (!posted_[b]) continue;
    if (!HasUnsent(b))
      posted_[b] = false;  // the PLC has sent it
    else if (BalanceNamedInMailbox() != b)
      ClaimMailbox(b);
  }
}

void QX09F::Command1_Click(int index) {
  const int k = SelectedItem;
  switch (index) {
    case 0: Unload(); return;
    case 1:
      // A key still waiting blocks a second press, which would overwrite its remaining seconds.
      if (!IsItem(k) || BalanceCalRequest[k] != 0) return;
      // The key works once per unlocking; a valid code has to enable it again.
      C("Command1", 1).SetEnabled(false);
      // Marks this balance as the one whose next weight above 50 g is to be recorded; the timer
      // compares it with the selected item.
      BalanceCalRequest[0] = static_cast<float>(k);
      PostKey(BalanceCalRequest, k, kCalibrationKey);
      return;
    case 2:
      // Shares the table with calibrate but leaves element 0 of it alone, so "+ 1" does not start
      // the recording of a weight.
      if (IsItem(k) && BalanceCalRequest[k] == 0) PostKey(BalanceCalRequest, k, kShortKey);
      return;
    case 3:
      if (IsItem(k) && BalanceZeroRequest[k] == 0) PostKey(BalanceZeroRequest, k, kShortKey);
      return;
    case 4:
      for (int i = 1; i <= 6; ++i) {
        const int16_t item = WholeOf(C("Label1", i).Caption());
        int v = WholeOf(C("Text1", i - 1).Text());
        // Keeps the number within four digits, the width of its place in the record.
        if (v > 9999 || v < 0) {
          v = 0;
          C("Text1", i - 1).SetText("");
        }
        TimeLogRecord = Blank30();
        // An interval of 30 days goes into characters 13..16 as "0030"; Label4_Click reads it from
        // the same place.
        TimeLogRecord.replace(12, 4, Format(v, "0000"));
        AccessTimeLog(kLogPut, item, kIntervalLog);
      }
      C("Command1", 4).SetEnabled(false);
      return;
    case 5:
    case 6:
    case 7: {
      if (!IsItem(k)) return;
      const int c = TimeLogCount(static_cast<int16_t>(k));
      // The top row holds the highest record number shown, which makes it the position of the
      // page.
      int t = WholeOf(C("Label6", 0).Caption());
      if (index == 5) t += kHistoryRows;
      if (index == 6) t -= kHistoryRows;
      if (index == 7) t = c;
      // With 40 records, going back from 40 gives 28, 16 and then 12, since 4 is raised to a full
      // page. The count is applied last, so a history of 5 records stays at 5.
      t = std::min(std::max(t, kHistoryRows), c);
      PRINTWSS(t);
      return;
    }
    default: return;
  }
}

// ---- History, items and pages -------------------------------------------------

void QX09F::PRINTWSS(int n) {
  for (int r = 0; r < kHistoryRows; ++r) {
    // The newest record is on top: for n = 40 the rows run from 40 down to 29.
    const int m = n - r;
    C("Label6", r).SetCaption(m > 0 ? Format(m, "####0") : "-");
    if (m < 1) {
      for (int c = 0; c <= 4; ++c) C("Label7", 6 * r + c).SetCaption("");
      continue;
    }
    AccessTimeLog(kLogGet, m, SelectedItem);
    // The padding keeps substr from throwing on a short or empty record, as it does when the start
    // lies past the end.
    const std::string rec = TimeLogRecord + Blank30();
    C("Label7", 6 * r).SetCaption(ShowStoredText(rec.substr(0, 4)));
    C("Label7", 6 * r + 1).SetCaption(ShowStoredText(rec.substr(4, 2)));
    C("Label7", 6 * r + 2).SetCaption(ShowStoredText(rec.substr(6, 2)));
    C("Label7", 6 * r + 3).SetCaption(ShowStoredText(rec.substr(8, 2)));
    // Characters 13..22 hold the weight, where AppendCalibrationRecord puts it.
    const float w = SingleOf(rec.substr(12, 10));
    C("Label7", 6 * r + 4).SetCaption(w > 0 ? ShowSingle(w, "####0.0#") : "");
  }
}

void QX09F::Label1_Click(int index) {
  // Asks for a new reference weight; ShowDifference takes it at the next settled reading.
  if (index == 7) {
    DifferenceMode = 1;
    return;
  }
  if (index < 1 || index > 6) return;
  for (int i = 1; i <= 6; ++i) C("Label1", i).SetBackColor(8);
  // The item number is read from the caption, so the captions must be right before a row is
  // selected.
  SelectedItem = WholeOf(C("Label1", index).Caption());
  // Takes the mailbox on selection already, if it is free, so that a following key need not wait
  // for it.
  ClaimMailbox(SelectedItem);
  SelectedRow = 0;
  C("Label1", index).SetBackColor(9);
  // Opens the history at its newest page.
  PRINTWSS(TimeLogCount(SelectedItem));
  SelectedRow = static_cast<int16_t>(index);
}

void QX09F::Label4_Click(int index) {
  if (index != 0) return;  // only the first page exists
  const int p = index;
  for (int i = 0; i <= 7; ++i) C("Label4", i).SetBackColor(0);
  C("Label4", index).SetBackColor(9);
  SelectedPage = static_cast<int16_t>(index + 1);
  for (int c = 1; c <= 6; ++c) {
    const int16_t j = static_cast<int16_t>(6 * p + c);
    C("Label1", c).SetCaption(Format(static_cast<int>(j), "##0"));
    AccessTimeLog(kLogGet, j, kIntervalLog);
    const int16_t v = WholeOf((TimeLogRecord + Blank30()).substr(12, 4));
    C("Label3", c - 1).SetCaption(v > 0 ? Format(static_cast<int>(v), "###0") : "-");
    // Days since the last calibration stand here until the timer replaces them with the days left;
    // an item without history keeps its caption.
    if (const int16_t n = TimeLogCount(j); n > 0)
      C("Label5", c - 1).SetCaption(ShowSingle(HoursSinceStamp(n, j) / 24, "###0.0"));
  }
  // Makes the stored time look old, so past the first minute of the day the next timer tick works
  // out the days left.
  LastDaysRefresh = 0;
  Label1_Click(1);
}

// ---- Access code and shortcuts -------------------------------------------------

void QX09F::Label2_Click(int index) {
  if (index != 2) return;
  const std::string text = store::AccessShortcutText(store::AccessCode::BalanceCalibration);
  if (text.empty()) return;
  C("Text1", 6).SetText(text);
  // Sends the shortcut text through the same check as a typed code.
  Text1_LostFocus(6);
}

void QX09F::Label7_Click(int index) {
  // Element 71 is 6 * 11 + 5, the sixth cell of the last history row, which PRINTWSS does not
  // fill.
  if (index == 71 && store::AccessShortcutsAllowed()) C("Command1", 4).SetEnabled(true);
}

void QX09F::Text1_GotFocus(int index) {
  ui::Control& box = C("Text1", index);
  box.SetMaxLength(0);
  box.SetSelStart(0);
}

void QX09F::Text1_KeyDown(int index, int& keyCode) {
  if (keyCode == ui::kKeyUp && index > 0) C("Text1", index - 1).SetFocus();
}

void QX09F::Text1_KeyPress(int index, int& keyAscii) {
  C("Text1", index).SetSelLength(1);
  if (keyAscii != ui::kKeyReturn) return;
  if (index <= 5)
    C("Text1", index + 1).SetFocus();
  else if (C("Command1", 4).Enabled())
    C("Command1", 4).SetFocus();
  else
    C("Text1", 0).SetFocus();
}

void QX09F::Text1_LostFocus(int index) {
  ui::Control& box = C("Text1", index);
  const std::string t = Trimmed(box.Text());
  if (index == 6) {
    // This code unlocks storing the intervals and calibrate; the one below unlocks calibrate and
    // "+ 1".
    if (store::IsAccessCode(store::AccessCode::Settings, t)) {
      C("Command1", 4).SetEnabled(true);
      C("Command1", 1).SetEnabled(true);
    }
    if (store::IsAccessCode(store::AccessCode::BalanceCalibration, t)) {
      C("Command1", 1).SetEnabled(true);
      C("Command1", 2).SetEnabled(true);
    }
    // The code stays as typed and is not turned into a number.
    return;
  }
  if (index < 0 || index > 5) return;
  // Up to four characters are rewritten as a whole number; "12345" is emptied.
  box.SetText(CharacterCount(t) < 5 ? Format(static_cast<int>(WholeOf(t)), "####0") : "");
}

// ---- The display timer -----------------------------------------------------------

void QX09F::Timer1_Timer() {
  // Comes before the test of the selected item, so waiting keys are looked after whatever is
  // selected.
  KeepPostedKeys();
  const int k = SelectedItem;
  if (!IsItem(k)) return;
  const auto bal = BalanceSlot(k);
  const float weight = bal.latest;
  // 1. The live weight, or "=====" while a calibrate or "+ 1" key is unsent.
  ui::Control& live = C("Label1", 0);
  // Calibrate and "+ 1" both use this table, so either one hides the weight until it is sent.
  if (BalanceCalRequest[k] != 0) {
    live.SetCaption("=====");
    live.SetBackColor(12);
  } else {
    live.SetCaption(ShowSingle(weight, kWeightPattern));
    live.SetBackColor(ColourOf(bal.state));
  }
  // 2. After calibrate was pressed for this balance and its key was sent,
  // the first reading above 50 g is the calibration weight.
  if (BalanceCalRequest[0] == static_cast<float>(k) && BalanceCalRequest[k] == 0 &&
      weight > kCalibrationThreshold) {
    // Needs to be written before the window closes; the return then keeps the display steps below
    // from running on a closed window.
    AppendCalibrationRecord(static_cast<int16_t>(k), weight);
    Unload();
    return;
  }
  // 3. The days left, once a minute.
  if (std::fabs(TimeOfDay() - LastDaysRefresh) > kDaysRefreshSeconds) RefreshDaysLeft();
  // 4. Reference and difference.
  ShowDifference(k);
}

void AppendCalibrationRecord(int16_t item, float weight) {
  TimeLogRecord = Blank30();
  std::string w = Format(weight, kCalibrationWeightPattern);
  // Padded or cut to exactly ten characters, so that the replacement leaves the record at its
  // fixed length.
  w.resize(10, ' ');
  TimeLogRecord.replace(12, 10, w);
  // The history reads its dates from characters 1..12 of every record.
  StampTimeLogRecord();
  AccessTimeLog(kLogPut, 0, item);
  Log().info("balance {} calibrated with {} g", item, ShowSingle(weight, "0.00"));
}

void QX09F::RefreshDaysLeft() {
  for (int i = 1; i <= 6; ++i) {
    const int16_t j = WholeOf(C("Label1", i).Caption());
    if (!IsItem(j)) continue;
    if (const int16_t n = TimeLogCount(j); n > 0) {
      // An interval of 30 days and 36 hours since the last record leave 30 - 1.5 = 28.50 days; the
      // result turns negative once the calibration is overdue.
      const float left = SingleOf(C("Label3", i - 1).Caption()) - HoursSinceStamp(n, j) / 24;
      C("Label5", i - 1).SetCaption(ShowSingle(left, "##0.00"));
    }
  }
  // Set even when no item has a history, so the log is not searched again at each tick.
  LastDaysRefresh = TimeOfDay();
}

void QX09F::ShowDifference(int b) {
  const auto bal = BalanceSlot(b);
  const float weight = bal.latest;
  const float state = bal.state;
  if (DifferenceMode == 1) {
    C("Label1", 7).SetCaption("---");
    // Mode 1 stays in force while the balance is unsettled, and the next tick tries again.
    if (state == kBalanceUnsettled) return;
    C("Label1", 7).SetCaption(ShowSingle(weight, kWeightPattern));
    DifferenceMode = 2;
  } else if (DifferenceMode == 2) {
    ui::Control& d = C("Label1", 8);
    // The reference is read back from its caption and so has the decimals shown there: with 100.50
    // as reference, a weight of 102.25 gives 1.75.
    d.SetCaption(ShowSingle(weight - SingleOf(C("Label1", 7).Caption()), kWeightPattern));
    d.SetBackColor(ColourOf(state));
  }
}

}  // namespace dp::windows
