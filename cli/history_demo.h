// Demonstration data for the batch history: three runs with weight curves
// shaped like the station's (a one-stage batch, the first stage of a
// two-stage batch, a dye-box batch cancelled during the top-up) and two copy
// receipts, for the
// service commands' tests and for showing the history before any batch was
// made.
#pragma once

#include <string>

#include "store/batch_history.h"

namespace dp::cli {

// Writes the batches; the number written, error set when a write failed.
int WriteDemoBatches(store::BatchHistory& history, std::string& error);
// Writes two copy receipts (one copy that worked, one to an unreachable
// station); the number written, error set when a write failed.
int WriteDemoReceipts(store::BatchHistory& history, std::string& error);

}  // namespace dp::cli
