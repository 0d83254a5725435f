// The shared connection to the station's batch history.
#include "core/paths.h"
#include "store/station_history.h"

namespace dp::store {

namespace {

struct Shared {
  std::shared_ptr<BatchHistory> history;
  std::filesystem::path drive;  // the root of drive C: it was opened below
  std::optional<HistoryOpenReport> report;
  std::string lastError;  // of the last failed open, so a failure is reported once
};

Shared& State() {
  static Shared s;
  return s;
}

}  // namespace

std::optional<std::filesystem::path> BatchHistoryHostPath() { return MapPath(kBatchHistoryFile); }

std::shared_ptr<BatchHistory> StationHistory() {
  Shared& s = State();
  if (s.history && !s.history->Damaged() && s.drive == Roots().drive) return s.history;
  s.history.reset();
  // Spelt as the program's folder tree spells them.
  MakeDir("c:\\kortexe");
  MakeDir("c:\\kortexe\\data");
  HistoryOpenReport report;
  auto file = BatchHistoryHostPath();
  std::unique_ptr<BatchHistory> opened;
  if (!file)
    report.error = std::string("the path ") + kBatchHistoryFile + " cannot be mapped";
  else
    opened = BatchHistory::OpenForWriting(*file, report);
  if (opened) {
    s.history = std::move(opened);
    s.drive = Roots().drive;
    s.lastError.clear();
    if (!report.Message().empty()) s.report = report;
  } else if (report.error != s.lastError || !report.damage.empty()) {
    s.lastError = report.error;
    s.report = report;
  }
  return s.history;
}

std::shared_ptr<BatchHistory> OpenedStationHistory() {
  Shared& s = State();
  if (s.history && !s.history->Damaged() && s.drive == Roots().drive) return s.history;
  return nullptr;
}

std::optional<HistoryOpenReport> TakeStationHistoryReport() {
  Shared& s = State();
  std::optional<HistoryOpenReport> r;
  r.swap(s.report);
  return r;
}

void CloseStationHistory() {
  Shared& s = State();
  s.history.reset();
  s.lastError.clear();
}

BatchHistory::ReadOpen OpenStationHistoryForReading() {
  auto file = BatchHistoryHostPath();
  if (!file) {
    BatchHistory::ReadOpen r;
    r.error = std::string("the path ") + kBatchHistoryFile + " cannot be mapped";
    return r;
  }
  return BatchHistory::OpenForReading(*file);
}

}  // namespace dp::store
