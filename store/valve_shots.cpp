// The weighed shots of the water valves and the stops of the open-ended fill
// in the batch history: kept with the weight curve's points in memory and
// written in their transaction, and read back by valve, batch and age.
#include <algorithm>

#include "store/batch_history.h"
#include "store/history_columns.h"

namespace dp::store {

namespace {

// A filter's `since` in the stored form; false (with status) when it is no date.
bool SinceOf(const ShotFilter& filter, std::string& since, HistoryStatus& status) {
  since.clear();
  if (filter.since.empty()) return true;
  auto norm = NormaliseHistoryDate(filter.since);
  if (!norm) {
    status = HistoryStatus::Fail("\"" + filter.since + "\" is not a date (YYYY-MM-DD)");
    return false;
  }
  since = *norm;
  return true;
}

template <typename Row>
bool Takes(const ShotFilter& f, const std::string& since, const Row& r) {
  return (f.valve == 0 || r.valve == f.valve) && (f.batchId == 0 || r.batchId == f.batchId) &&
         (since.empty() || r.at >= since);
}

void BindFilter(sql::Statement& st, const ShotFilter& f, const std::string& since) {
  st.Bind(1, f.valve);
  st.Bind(2, f.batchId);
  if (since.empty())
    st.BindNull(3);
  else
    st.Bind(3, std::string_view(since));
  st.Bind(4, f.last > 0 ? f.last : -1);
}

// The rows of a read, newest first as the query gives them, turned oldest
// first, then those still in memory, then cut to the last N.
template <typename Row>
void Finish(std::vector<Row>& out, const std::vector<Row>& pending, const ShotFilter& f,
            const std::string& since) {
  std::reverse(out.begin(), out.end());
  for (const Row& r : pending)
    if (Takes(f, since, r)) out.push_back(r);
  if (f.last > 0 && out.size() > static_cast<size_t>(f.last))
    out.erase(out.begin(), out.end() - f.last);
}

}  // namespace

HistoryStatus BatchHistory::AddShot(ValveShotRow& shot) {
  if (readOnly_) return HistoryStatus::Fail("the batch history is open for reading only");
  if (shot.at.empty()) shot.at = HistoryTimestamp();
  shot.id = 0;
  pendingShots_.push_back(shot);
  if (PendingCount() < static_cast<size_t>(kSamplesPerCommit)) return HistoryStatus::Ok();
  return FlushSamples();
}

HistoryStatus BatchHistory::AddStopError(StopErrorRow& stop) {
  if (readOnly_) return HistoryStatus::Fail("the batch history is open for reading only");
  if (stop.at.empty()) stop.at = HistoryTimestamp();
  stop.id = 0;
  pendingStops_.push_back(stop);
  if (PendingCount() < static_cast<size_t>(kSamplesPerCommit)) return HistoryStatus::Ok();
  return FlushSamples();
}

// Inside the transaction of WritePending.
HistoryStatus BatchHistory::WritePendingShots() {
  HistoryStatus status;
  if (pendingShots_.empty() && pendingStops_.empty()) return status;
  if (!pendingShots_.empty() && Ready(insertShot_, history::InsertShotSql(), status)) {
    for (const ValveShotRow& r : pendingShots_) {
      history::BindShot(insertShot_, r);
      const int rc = insertShot_.Step();
      insertShot_.Reset();
      if (rc != SQLITE_DONE) {
        status = Failed(rc, "cannot write the valve shots");
        break;
      }
    }
  }
  if (status.ok() && !pendingStops_.empty() &&
      Ready(insertStop_, history::InsertStopSql(), status)) {
    for (const StopErrorRow& r : pendingStops_) {
      history::BindStop(insertStop_, r);
      const int rc = insertStop_.Step();
      insertStop_.Reset();
      if (rc != SQLITE_DONE) {
        status = Failed(rc, "cannot write the stops of the open-ended fill");
        break;
      }
    }
  }
  // As with the points: what failed is dropped, not tried again.
  pendingShots_.clear();
  pendingStops_.clear();
  return status;
}

template <typename Row>
HistoryStatus BatchHistory::ReadValveRows(const char* table, const std::string& sql,
                                          Row (*read)(const sql::Statement&),
                                          const std::vector<Row>& pending, std::string_view what,
                                          const ShotFilter& filter, std::vector<Row>& out) {
  out.clear();
  HistoryStatus status;
  std::string since;
  if (!SinceOf(filter, since, status)) return status;
  if (HasTable(table)) {
    sql::Statement st;
    int rc = st.Prepare(db_.get(), sql);
    if (rc != SQLITE_OK) return Failed(rc, what);
    BindFilter(st, filter, since);
    while ((rc = st.Step()) == SQLITE_ROW) out.push_back(read(st));
    if (rc != SQLITE_DONE) return Failed(rc, what);
  }
  Finish(out, pending, filter, since);
  return status;
}

HistoryStatus BatchHistory::Shots(const ShotFilter& filter, std::vector<ValveShotRow>& out) {
  return ReadValveRows("valve_shots", history::SelectShotsSql(), &history::ReadShot, pendingShots_,
                       "cannot read the valve shots", filter, out);
}

HistoryStatus BatchHistory::StopErrors(const ShotFilter& filter, std::vector<StopErrorRow>& out) {
  return ReadValveRows("valve_stops", history::SelectStopsSql(), &history::ReadStop, pendingStops_,
                       "cannot read the stops of the open-ended fill", filter, out);
}

}  // namespace dp::store
