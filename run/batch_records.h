// What a finished batch leaves behind: its row in the batch list of the
// main window, the result worked out from the batch record, the bottle's
// solution record and the strength record of an undiluted stock.
#pragma once

#include <string>

#include "run/states.h"

namespace dp::run {

// Batch kinds of the batch list.
inline constexpr int kKindUndiluted = 1;
inline constexpr int kKindStage1 = 2;

// Enters the current batch into its batch-list row with kind k (1 or 2),
// with the bottle's standing time from parameter file 99.
void EnterInBatchList(app::QXADWb& w, const Tick& t, int kind);

// The result of a batch of `total` grams (base + 9) still `missing` grams
// short (base + 14) made at `percent` (base + 3).
struct BatchResult {
  float made = 0;           // grams of solution actually made
  float concentration = 0;  // percent reached
  float errorPercent = 0;   // percent of the total missing
  bool hasTotal = false;    // the batch had a positive total
};
BatchResult ResultOf(float total, float missing, float percent);
// The result's tolerance: less than this per cent of the total missing or
// over.
inline constexpr float kTolerancePercent = 0.05f;
// In tolerance: less than kTolerancePercent of the total missing or over.
bool InTolerance(const BatchResult& r);

// "yyyy/mm/dd hh:mm" of the current date and time.
std::string ResultDateText();

// Writes the result into the solution record of bottle base + 6 of the
// current station (the fields of the record not set by a run as they were
// read when the bottle was chosen). False when the record could not be
// written.
bool StoreSolutionRecord(app::QXADWb& w, const Tick& t, const BatchResult& r,
                         const std::string& date);
// Strength record of the selected bottle of an undiluted stock: the
// strength factor of Text1(9), 1 when not positive.
void StoreStrengthRecord(app::QXADWb& w);

}  // namespace dp::run
