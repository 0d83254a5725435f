// Named fields over the main window's batch table and its two companions
// (BatchTable, BatchStandTime, ManualOutputJob). The tables keep their
// station names, types and index ranges (the scenario runner and `var` see
// them as they are); every other file reads and writes them through these
// fields, so this header is the one place that knows where a field lives.
#pragma once

#include <cassert>

#include "app/qxadwb.h"

namespace dp::app {

// ---- Batch table: element 0 is the current row; row r (1..10) owns
//      BatchTable[(r - 1) * 20 + 1 .. + 20], the batch record ----------------

inline constexpr int kBatchRows = 10;

// A batch record's fields; F is float, or const float for a window read only.
template <class F>
struct BatchFieldsOf {
  F& capacity;          // +1: cup capacity, g (Text1(0))
  F& stockPercent;      // +2: stock percent (Text1(1))
  F& prepPercent;       // +3: preparation percent (Text1(2), or the override)
  F& coldPercent;       // +4: cold-water percent
  F& hotPercent;        // +5: hot-water percent
  F& bottle;            // +6: bottle number
  F& vesselNet;         // +7: net weight of the empty vessel
  F& stage1Gross;       // +8: stage 1: vessel and contents over the empty balance
  F& solutionTotal;     // +9: total solution weight to reach (stage 1: still missing)
  F& stockPoured;       // +10: stock (or dye) actually poured
  F& recordedAt;        // +12: time of day the row was recorded or completed
  F& waterMissing;      // +14: water still to add, g
  F& transferRatio;     // +15: transfer ratio of the dye-box pour
  F& stage1FinalGross;  // +16: stage 1: final gross target over the empty balance
  F& kind;              // +19: batch kind in the list (0 running, 1 undiluted, 2 stage 1)
  F& listedRow;         // +20: the row number while listed, 0 = not listed
};
using BatchFields = BatchFieldsOf<float>;
using BatchView = BatchFieldsOf<const float>;

inline constexpr bool IsBatchRow(int r) { return r >= 1 && r <= kBatchRows; }

namespace detail {
// Inlined everywhere (the run takes it several times a tick), so that only
// the fields a caller touches are worked out.
template <class F>
[[gnu::always_inline]] inline BatchFieldsOf<F> BatchAt(F* table, int r) {
  assert(IsBatchRow(r));
  F* s = table + (r - 1) * 20;
  return {s[1], s[2],  s[3],  s[4],  s[5],  s[6],  s[7],  s[8],
          s[9], s[10], s[12], s[14], s[15], s[16], s[19], s[20]};
}
}  // namespace detail

// The batch record of row r (1..10).
inline BatchFields BatchSlot(QXADWbMembers& w, int r) { return detail::BatchAt(w.BatchTable, r); }
inline BatchView BatchSlot(const QXADWbMembers& w, int r) {
  return detail::BatchAt(w.BatchTable, r);
}

// The current batch row (1..10; 0 before the first batch).
inline float& CurrentBatchRow(QXADWbMembers& w) { return w.BatchTable[0]; }
inline float CurrentBatchRow(const QXADWbMembers& w) { return w.BatchTable[0]; }

// ---- Stand times: element r is row r's stand-time limit, s; element r + 10
//      the time of day of the row's last alarm beep ---------------------------

struct StandTimeFields {
  float& limit;      // r: stand-time limit of the row, s (0 = none)
  float& lastAlarm;  // r + 10: time of day of the row's last alarm beep
};

inline StandTimeFields StandTimeSlot(QXADWbMembers& w, int r) {
  assert(IsBatchRow(r));
  return {w.BatchStandTime[r], w.BatchStandTime[r + 10]};
}

// ---- Metering cycle (ManualOutputJob) ---------------------------------------

struct MeteringFields {
  float& state;      // [0]: the cycle's state, 0 = idle
  float& enteredAt;  // [1]: time of day the state was entered
  float& output;     // [2]: output number of a calibration or manual shot
  float& seconds;    // [3]: seconds of the shot
  float& storeShot;  // [10]: 1 = store the shot as the output's calibration
};

// [6]: the element the run borrows while the dye box is poured.
inline constexpr int kPourSettledSinceElement = 6;

inline MeteringFields MeteringJob(QXADWbMembers& w) {
  float* m = w.ManualOutputJob;
  return {m[0], m[1], m[2], m[3], m[10]};
}
inline float MeteringState(const QXADWbMembers& w) { return w.ManualOutputJob[0]; }
// Borrowed by the run while the dye box is poured: the time of day both
// balances were last unsettled.
inline float& PourSettledSince(QXADWbMembers& w) {
  return w.ManualOutputJob[kPourSettledSinceElement];
}

}  // namespace dp::app
