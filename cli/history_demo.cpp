// The demonstration batches: each run is a list of stretches (state, length,
// open outputs, the balance readings reached at its end and the zeros in
// force), sampled every 0.5 s as the run samples it, with the valve shots it
// weighed.
#include <cstdio>
#include <vector>

#include "cli/history_demo.h"
#include "core/clock.h"
#include "store/sha256.h"

namespace dp::cli {

namespace {

using store::BatchEnd;
using store::BatchRecord;
using store::BatchSample;

// Builds three made-up batch runs and two copy receipts and stores them through BatchHistory. Each
// run pairs a batch record with a script of stretches; WriteDemoBatches dates the record with
// Later and Length, turns the stretches into a curve with Sampled, then begins, fills and closes
// the batch. The figures in a record and the readings in its stretches are typed in separately, so
// a change to one has to be carried over to the other by hand. Both writers stop at the first
// error and return the count stored until then.
constexpr uint32_t kHot = 1u << 11, kCold = 1u << 12, kFine = 1u << 13;

// Readings are gross here; the zeros are subtracted only in Sampled, so moving a zero shifts the
// net curve and leaves the gross one alone.
struct Stretch {
  int state;
  float seconds;
  uint32_t outputs;
  float gross5, gross6;  // readings at the end of the stretch (linear from the one before)
  float zero5, zero6;    // zeros in force during the stretch
};

// A weighed valve shot of a demonstration batch, `t` seconds after its start.
struct DemoShot {
  float t;
  int valve;
  const char* kind;
  float seconds, grams;
  bool disturbed;  // another valve was open at the same time
};

struct DemoRun {
  BatchRecord batch;
  std::vector<Stretch> stretches;
  std::vector<DemoShot> shots;
};

// "YYYY-MM-DDTHH:MM:SS" of a start plus whole seconds.
std::string Later(const DateTime& start, double seconds) {
  // Working in plain seconds lets minutes, hours and days carry by themselves. The added 0.5
  // rounds to the nearest second: 113.5 s after 09:00:00 gives 09:01:54.
  const int64_t s0 = DaysFromCivil(start.year, start.month, start.day) * 86400 + start.hour * 3600 +
                     start.minute * 60 + start.second + static_cast<int64_t>(seconds + 0.5);
  int y, m, d;
  CivilFromDays(s0 / 86400, y, m, d);
  const int64_t t = s0 % 86400;
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, static_cast<int>(t / 3600),
                static_cast<int>(t / 60 % 60), static_cast<int>(t % 60));
  return b;
}

std::vector<BatchSample> Sampled(const std::vector<Stretch>& stretches, float start5,
                                 float start6) {
  std::vector<BatchSample> out;
  float t0 = 0, from5 = start5, from6 = start6;
  for (const Stretch& s : stretches) {
    for (float t = t0; t < t0 + s.seconds - 1e-3f; t += 0.5f) {
      const float f = s.seconds > 0 ? (t - t0 + 0.5f) / s.seconds : 1;
      BatchSample p;
      p.seconds = t;
      p.gross5 = from5 + (s.gross5 - from5) * f;
      p.gross6 = from6 + (s.gross6 - from6) * f;
      p.net5 = p.gross5 - s.zero5;
      p.net6 = p.gross6 - s.zero6;
      p.state = s.state;
      p.outputs = s.outputs;
      out.push_back(p);
    }
    t0 += s.seconds;
    from5 = s.gross5;
    from6 = s.gross6;
  }
  return out;
}

// Gives the run's duration from the same lengths Sampled steps through, so the end time agrees
// with the curve.
float Length(const std::vector<Stretch>& stretches) {
  float t = 0;
  for (const Stretch& s : stretches) t += s.seconds;
  return t;
}

// 500 g at 1 % from a 10 % stock, 60 % cold, 40 % hot: open-ended fill and
// fine top-up, in tolerance.
DemoRun OneStage() {
  DemoRun r;
  BatchRecord& b = r.batch;
  b.station = 1, b.bottle = 12, b.code = "RED 3B 1%";
  b.capacity = 500, b.stockPercent = 10, b.prepPercent = 1, b.coldPercent = 60, b.hotPercent = 40;
  b.target3k = 50;
  b.stockPoured = 50.1f;
  b.openEndedWater = {377.1f, 37.5f};
  b.fineJob = {72.6f, 20};
  b.made = 499.8f, b.concentration = 1.0004f, b.errorPercent = 0.04f, b.resultMarker = 1;
  b.end = BatchEnd::Completed, b.endState = 31;
  const float z = 0.8f, v = 310.8f;  // empty balance, balance with the vessel
  r.stretches = {
      {1, 1.5f, 0, z, 0, z, 0},
      {3, 1.5f, 0, z, 0, z, 0},
      {4, 1, 0, v, 0, z, 0},
      {4, 3, 0, v, 0, z, 0},
      {6, 20, 0, v + 42, 0, v, 0},
      {6, 12, 0, v + 50.1f, 0, v, 0},
      {6, 3, 0, v + 50.1f, 0, v, 0},
      {11, 37.5f, kHot | kCold, v + 425.1f, 0, v, 0},
      {11, 3, 0, v + 427.2f, 0, v, 0},
      {21, 2.5f, 0, v + 427.2f, 0, v, 0},
      {23, 20, kFine, v + 499.8f, 0, v, 0},
      {30, 2.5f, 0, v + 499.8f, 0, v, 0},
      {31, 5, 0, v + 499.8f, 0, v, 0},
      {31, 1, 0, z, 0, v, 0},
  };
  // The open-ended fill through both valves at once (no measure of either),
  // then the fine top-up.
  r.shots = {{82.5f, 11, "open_ended", 37.5f, 150.8f, true},
             {82.5f, 12, "open_ended", 37.5f, 226.3f, true},
             {107.5f, 13, "pulse", 20, 72.6f, false}};
  return r;
}

// Stage 1 of 1000 g at 2 % from a 20 % stock with 30 % cold and 20 % hot:
// the stock and half the water by valve time, then the vessel set aside.
DemoRun StageOne() {
  DemoRun r;
  BatchRecord& b = r.batch;
  b.station = 1, b.bottle = 40, b.code = "NAVY 2%";
  b.capacity = 1000, b.stockPercent = 20, b.prepPercent = 2, b.coldPercent = 30, b.hotPercent = 20;
  b.target3k = 100;
  b.stockPoured = 100.3f;
  b.timedWater = {452.7f, 30};
  b.made = 553, b.end = BatchEnd::Stage1Done, b.endState = 10;
  const float z = 1.1f, v = 402.5f;
  r.stretches = {
      {1, 1.5f, 0, z, 0, z, 0},       {3, 1.5f, 0, z, 0, z, 0},
      {4, 1, 0, v, 0, z, 0},          {4, 3, 0, v, 0, z, 0},
      {6, 30, 0, v + 90, 0, v, 0},    {6, 10, 0, v + 100.3f, 0, v, 0},
      {8, 3, 0, v + 100.3f, 0, v, 0}, {9, 30, kHot | kCold, v + 548.1f, 0, v, 0},
      {9, 6, 0, v + 553, 0, v, 0},    {10, 5, 0, v + 553, 0, v, 0},
      {10, 1, 0, z, 0, v, 0},
  };
  return r;
}

// 300 g at 2 % from an undiluted dye taken from the dye box, cancelled by
// the operator while the bulk top-up ran.
DemoRun DyeBoxCancelled() {
  DemoRun r;
  BatchRecord& b = r.batch;
  b.station = 2, b.bottle = 7, b.code = "YELLOW 4G";
  b.capacity = 300, b.stockPercent = 100, b.prepPercent = 2, b.coldPercent = 100, b.hotPercent = 0;
  b.strengthFactor = 1.05f;
  b.target3k = 6, b.target300 = 6;
  b.stockPoured = 6.02f;
  b.bulkJob = {120.4f, 14};
  b.end = BatchEnd::Cancelled, b.endState = 20;
  const float z = 0.4f, v = 250.2f, box = 85.3f;
  r.stretches = {
      {1, 1, 0, z, box, z, 0},
      {2, 3, 0, z, box, z, box},
      {3, 1, 0, z, box, z, box},
      {4, 1, 0, v, box, z, box},
      {4, 3, 0, v, box, z, box},
      {7, 15, 0, v + 5.2f, box - 5.2f, v, box},
      {7, 8, 0, v + 6.02f, box - 6.02f, v, box},
      {111, 3, 0, v + 6.02f, box - 6.02f, v, box},
      {12, 3, 0, v + 6.02f, box - 6.02f, v, box},
      {19, 2.5f, 0, v + 6.02f, box - 6.02f, v, box},
      {20, 14, kCold, v + 126.4f, box - 6.02f, v, box},
  };
  return r;
}

}  // namespace

int WriteDemoBatches(store::BatchHistory& history, std::string& error) {
  DateTime start{2026, 1, 5, 9, 0, 0, 0};
  int written = 0;
  for (DemoRun run : {OneStage(), StageOne(), DyeBoxCancelled()}) {
    BatchRecord& b = run.batch;
    b.startedAt = Later(start, 0);
    b.endedAt = Later(start, Length(run.stretches));
    const Stretch& first = run.stretches.front();
    const std::vector<BatchSample> curve = Sampled(run.stretches, first.gross5, first.gross6);
    const store::BatchEnd end = b.end;
    b.end = BatchEnd::Running;
    store::HistoryStatus s = history.BeginBatch(b);
    for (const BatchSample& p : curve)
      if (s.ok()) s = history.AppendSample(b.id, p);
    for (const DemoShot& d : run.shots) {
      store::ValveShotRow shot{0,         Later(start, d.t), b.id, d.valve,    d.kind,
                               d.seconds, d.grams,           true, d.disturbed};
      if (s.ok()) s = history.AddShot(shot);
    }
    b.end = end;
    if (s.ok()) s = history.FinishBatch(b);
    if (!s.ok()) {
      error = s.error;
      return written;
    }
    ++written;
    start.hour += 1;
  }
  return written;
}

int WriteDemoReceipts(store::BatchHistory& history, std::string& error) {
  const std::string content(2048, ' ');
  store::CopyReceipt ok{0,
                        "2026-01-05T12:00:00",
                        "C:\\KORTEXE\\QXDAT\\KORT20.DAT",
                        "\\\\STATION2\\C\\KORTEXE\\DATA\\KORT50.80",
                        static_cast<int64_t>(content.size()),
                        store::Sha256Hex(content),
                        true,
                        ""};
  store::CopyReceipt failed{0,
                            "2026-01-05T12:00:01",
                            "C:\\KORTEXE\\QXDAT\\KORT30.DAT",
                            "\\\\STATION3\\C\\KORTEXE\\DATA\\KORT50.80",
                            0,
                            "",
                            false,
                            "the share \\\\STATION3\\C is not reachable"};
  int written = 0;
  for (store::CopyReceipt* r : {&ok, &failed}) {
    store::HistoryStatus s = history.AddReceipt(*r);
    if (!s.ok()) {
      error = s.error;
      return written;
    }
    ++written;
  }
  return written;
}

}  // namespace dp::cli
