// The station's own batch history, C:\KORTEXE\DATA\BATCHES.SQLITE as the
// program maps it: one connection for the whole program, shared by the run
// and the station copy, opened when first needed.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "store/batch_history.h"

namespace dp::store {

inline constexpr const char* kBatchHistoryFile = "C:\\KORTEXE\\DATA\\BATCHES.SQLITE";

// Host path of the history file; nullopt when the path mapping refuses it.
std::optional<std::filesystem::path> BatchHistoryHostPath();

// The history for writing. Opened (the folders made when missing) on the
// first call, again after the roots changed, and again after a write met a
// damaged file (which the new open sets aside). Null when it cannot be
// written: the caller goes on without it; the open's report says why. A
// failed open is tried again at the next call; call it at the start of a
// batch (or a copy) and keep the pointer for the batch.
std::shared_ptr<BatchHistory> StationHistory();

// The history for writing when it is open already (for the current roots,
// undamaged); null otherwise. Never opens or creates anything.
std::shared_ptr<BatchHistory> OpenedStationHistory();

// What the last open found, once: damage set aside, a migration, batches
// marked interrupted, or why it failed. nullopt when nothing is new. The
// caller logs HistoryOpenReport::Message() and shows it to the operator.
std::optional<HistoryOpenReport> TakeStationHistoryReport();

// Closes the shared connection (writing what is pending); the next
// StationHistory() opens again.
void CloseStationHistory();

// The history for reading; absent (nothing created) when there is no file.
BatchHistory::ReadOpen OpenStationHistoryForReading();

}  // namespace dp::store
