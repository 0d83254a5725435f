// The valves as learned from their weighed shots (valve_learning.h): the
// shots of each valve kept in memory (the recent ones read from the station
// database the first time the valve is asked for), its estimate refreshed
// when a shot is noted, and the calibration wherever the estimate is not
// trusted or `[dosing] learn` is off.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/registry.h"
#include "plc/valve_learning.h"
#include "store/app_settings.h"
#include "store/settings.h"
#include "store/station_history.h"
#include "store/table_slots.h"

namespace dp::plc {

namespace {

constexpr int kValves = 16;
// Shots of a valve kept in memory: more than the estimate takes, so that
// the evidence among them is enough after the disturbed and short ones.
constexpr size_t kKeptShots = 240;
constexpr size_t kKeptStops = 60;
// An estimate is refreshed at least this often, so that shots age out of it
// even when the valve gives no new ones (monotonic seconds).
constexpr double kRefreshSeconds = 600;

// The flow of the valve's calibration; 0 for a valve without one (and for
// the numbers beyond the station's valves, which have no calibration).
float CalibratedFlow(int valve) {
  if (!IsValve(valve)) return 0;
  const ValveFields cal = ValveSlot(valve);
  const float seconds = cal.calSeconds, grams = cal.calGrams;
  if (!(seconds > 0) || !(grams > 0)) return 0;
  const float flow = grams / seconds;
  return std::isfinite(flow) ? flow : 0;
}

struct Valve {
  bool loaded = false;
  std::vector<ShotRecord> shots;  // oldest first
  std::vector<StopRecord> stops;
  ValveEstimate estimate;
  float calibrationUsed = NAN;
  double refreshedAt = -INFINITY;  // monotonic
};

struct Learning {
  std::filesystem::path drive;  // the root the shots were read below
  int64_t batch = 0;
  std::array<Valve, kValves + 1> valves;  // by valve number
};

Learning& State() {
  static Learning l;
  return l;
}

// The estimates as the scenario runner and `dump` see them, by valve:
// ValveLearning.Learned(v) 1 when trusted, .Flow(v) the fitted flow (0
// without a fit), .Shots(v) the evidence shots in it, .Scatter(v), .Drift(v)
// in per cent, .StopError(v) (0 until learned). Every value stays finite.
struct Mirror {
  int16_t learned[kValves + 1] = {};
  float flow[kValves + 1] = {};
  int16_t shots[kValves + 1] = {};
  float scatter[kValves + 1] = {};
  float drift[kValves + 1] = {};
  float stopError[kValves + 1] = {};
  Mirror() {
    Registry& r = Registry::Global();
    r.Array("ValveLearning.Learned", learned);
    r.Array("ValveLearning.Flow", flow);
    r.Array("ValveLearning.Shots", shots);
    r.Array("ValveLearning.Scatter", scatter);
    r.Array("ValveLearning.Drift", drift);
    r.Array("ValveLearning.StopError", stopError);
  }
  void Show(int valve, const ValveEstimate& e) {
    learned[valve] = e.trusted() ? 1 : 0;
    flow[valve] = e.fitted ? e.flow : 0;
    shots[valve] = static_cast<int16_t>(e.shots);
    scatter[valve] = !e.fitted                  ? 0
                     : std::isfinite(e.scatter) ? e.scatter
                                                : -1;  // -1: beyond measure
    drift[valve] = e.driftPercent;
    stopError[valve] = e.stopLearned ? e.stopError : 0;
  }
  void Clear() {
    for (int v = 0; v <= kValves; ++v) {
      learned[v] = shots[v] = 0;
      flow[v] = scatter[v] = drift[v] = stopError[v] = 0;
    }
  }
};

Mirror& Shown() {
  static Mirror m;
  return m;
}
// Registered at program start, so that `dump` lists them before any shot.
const bool kMirrorRegistered = (Shown(), true);

// The valve's recent shots and stops from the station database: through the
// program's open connection (which also holds what is not written yet), or
// a reading one; nothing is created when there is no database.
void Load(int valve, Valve& v) {
  v.loaded = true;
  std::shared_ptr<store::BatchHistory> history = store::OpenedStationHistory();
  std::unique_ptr<store::BatchHistory> reader;
  store::BatchHistory* h = history.get();
  if (!h) {
    store::BatchHistory::ReadOpen r = store::OpenStationHistoryForReading();
    if (!r.history) {
      if (!r.absent) Log().warn("valve {}: the learned shots cannot be read: {}", valve, r.error);
      return;
    }
    reader = std::move(r.history);
    h = reader.get();
  }
  const EstimateRules rules;
  store::ShotFilter f;
  f.valve = valve;
  f.last = static_cast<int>(kKeptShots);
  const DateTime now = CurrentDateTime();
  char since[16];
  const int64_t days = DaysFromCivil(now.year, now.month, now.day) -
                       static_cast<int64_t>(std::ceil(rules.recentDays));
  int y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  std::snprintf(since, sizeof since, "%04d-%02d-%02d", y, m, d);
  f.since = since;
  std::vector<store::ValveShotRow> rows;
  store::HistoryStatus st = h->Shots(f, rows);
  if (!st.ok()) Log().warn("valve {}: the learned shots cannot be read: {}", valve, st.error);
  for (const store::ValveShotRow& r : rows) {
    const double at = ShotTime(r.at);
    if (!std::isfinite(at)) continue;
    v.shots.push_back({at, r.seconds, r.grams, r.settled, r.disturbed, ParseShotKind(r.kind)});
  }
  f.last = static_cast<int>(kKeptStops);
  std::vector<store::StopErrorRow> stops;
  st = h->StopErrors(f, stops);
  if (!st.ok())
    Log().warn("valve {}: the stops of the open-ended fill cannot be read: {}", valve, st.error);
  for (const store::StopErrorRow& r : stops) {
    const double at = ShotTime(r.at);
    if (std::isfinite(at)) v.stops.push_back({at, r.missingAtStop, r.arrivedAfter});
  }
}

void Refresh(int valve, Valve& v, float calibration) {
  const double now = ShotTimeNow();
  v.estimate = EstimateValve(v.shots, now, calibration);
  EstimateStops(v.stops, now, v.estimate);
  v.calibrationUsed = calibration;
  v.refreshedAt = TheClock().Monotonic();
  Shown().Show(valve, v.estimate);
}

// The valve's state, read when first asked for (again after the roots
// changed) and refreshed when stale; null for a valve outside 1..16.
Valve* ValveState(int valve) {
  if (valve < 1 || valve > kValves) return nullptr;
  Learning& l = State();
  if (l.drive != Roots().drive) {
    const int64_t batch = l.batch;
    l = Learning{};
    Shown().Clear();
    l.drive = Roots().drive;
    l.batch = batch;
  }
  Valve& v = l.valves[valve];
  if (!v.loaded) Load(valve, v);
  const float calibration = CalibratedFlow(valve);
  if (!(v.calibrationUsed == calibration) ||
      TheClock().Monotonic() - v.refreshedAt > kRefreshSeconds)
    Refresh(valve, v, calibration);
  return &v;
}

template <typename T>
void KeepNewest(std::vector<T>& rows, size_t n) {
  if (rows.size() > 2 * n) rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(n));
}

// Stores a row with the history's pending writes when the program has the
// history open (the run opens it when a batch begins, the metering cycle
// before its shot): a shot never opens or creates the database itself.
// Outside a batch no batch commit follows, so it is written at once.
template <typename Row>
void Store(Row& row, store::HistoryStatus (store::BatchHistory::*add)(Row&)) {
  std::shared_ptr<store::BatchHistory> h = store::OpenedStationHistory();
  if (!h) return;
  store::HistoryStatus st = (h.get()->*add)(row);
  if (st.ok() && row.batchId == 0) st = h->FlushSamples();
  if (!st.ok()) Log().warn("valve {}: the shot cannot be stored: {}", row.valve, st.error);
}

}  // namespace

const char* ShotKindText(ShotKind kind) {
  switch (kind) {
    case ShotKind::Pulse: return "pulse";
    case ShotKind::Share: return "share";
    case ShotKind::OpenEnded: return "open_ended";
    case ShotKind::Metering: return "metering";
  }
  return "pulse";
}

ShotKind ParseShotKind(const std::string& text) {
  for (ShotKind k : {ShotKind::Pulse, ShotKind::Share, ShotKind::OpenEnded, ShotKind::Metering})
    if (text == ShotKindText(k)) return k;
  return ShotKind::Pulse;
}

double ShotTime(const std::string& at) {
  int y, mo, d, h, mi, s;
  char sep = 0;
  if (at.size() != 19 ||
      std::sscanf(at.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s) != 7 ||
      (sep != 'T' && sep != ' '))
    return NAN;
  return static_cast<double>(DaysFromCivil(y, mo, d)) * 86400 + h * 3600 + mi * 60 + s;
}

double ShotTimeNow() {
  const DateTime t = CurrentDateTime();
  return static_cast<double>(DaysFromCivil(t.year, t.month, t.day)) * 86400 + t.hour * 3600 +
         t.minute * 60 + t.second + t.millisecond / 1000.0;
}

void NoteValveShot(const ValveShotNote& shot) {
  Learning& l = State();
  store::ValveShotRow row;
  row.batchId = l.batch;
  row.valve = shot.valve;
  row.kind = ShotKindText(shot.kind);
  row.seconds = shot.seconds;
  row.grams = shot.grams;
  row.settled = shot.settled;
  row.disturbed = shot.disturbed;
  row.at = store::HistoryTimestamp();
  // Into memory first (reading the stored shots before this one joins them).
  if (Valve* v = ValveState(shot.valve)) {
    v->shots.push_back(
        {ShotTime(row.at), shot.seconds, shot.grams, shot.settled, shot.disturbed, shot.kind});
    KeepNewest(v->shots, kKeptShots);
    Refresh(shot.valve, *v, CalibratedFlow(shot.valve));
  }
  Store(row, &store::BatchHistory::AddShot);
}

void NoteStopError(int valve, float missingAtStop, float arrivedAfter) {
  Learning& l = State();
  store::StopErrorRow row;
  row.batchId = l.batch;
  row.valve = valve;
  row.missingAtStop = missingAtStop;
  row.arrivedAfter = arrivedAfter;
  row.at = store::HistoryTimestamp();
  if (Valve* v = ValveState(valve)) {
    v->stops.push_back({ShotTime(row.at), missingAtStop, arrivedAfter});
    KeepNewest(v->stops, kKeptStops);
    Refresh(valve, *v, CalibratedFlow(valve));
  }
  Store(row, &store::BatchHistory::AddStopError);
}

ValveModel ValveFor(int valve) {
  ValveModel m;
  m.calibratedFlow = CalibratedFlow(valve);
  m.flow = m.calibratedFlow;
  if (!LearningOn()) return m;
  const Valve* v = ValveState(valve);
  if (!v) return m;
  const ValveEstimate& e = v->estimate;
  if (e.trusted()) {
    m.learned = true;
    m.flow = e.flow;
    m.dead = e.dead;
    m.drip = e.drip;
    m.offset = e.offset;
    m.scatter = e.scatter;
    m.shots = e.shots;
    m.driftPercent = e.driftPercent;
  }
  if (e.stopLearned) {
    m.stopLearned = true;
    m.stopError = e.stopError;
    m.stopScatter = e.stopScatter;
  }
  return m;
}

float SecondsFor(int valve, float grams, bool& ok) {
  ok = true;
  if (!(grams > 0)) return 0;
  const ValveModel m = ValveFor(valve);
  if (!(m.flow > 0)) {
    ok = false;
    return 0;
  }
  return SecondsOf(m, grams);
}

float SecondsOf(const ValveModel& m, float grams) {
  if (m.learned) return std::fmax(0.0f, m.dead + (grams - m.drip) / m.flow);
  return grams / m.flow;
}

ValveEstimate LearnedValve(int valve) {
  const Valve* v = ValveState(valve);
  return v ? v->estimate : ValveEstimate{};
}

namespace {
int forcedLearning = -1;
}

bool LearningOn() {
  if (forcedLearning >= 0) return forcedLearning == 1;
  return store::TheAppSettings().dosingLearn;
}
void ForceLearning(int on) { forcedLearning = on; }

void SetShotBatch(int64_t batchId) { State().batch = batchId > 0 ? batchId : 0; }

void ResetValveLearning() {
  Learning& l = State();
  l = Learning{};
  Shown().Clear();
  l.drive = Roots().drive;
}

}  // namespace dp::plc
