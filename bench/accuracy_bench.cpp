// Accuracy of whole batches on the simulated machine: how close the station
// gets to its target concentration on valves that behave as a plant's do
// (biased, drifting with the water pressure over the day, scattered per
// shot), with a noisy 3 kg balance and an operator whose pour is a little
// off. Each sequence is one installation's day of batches in one process
// (the program learns what it learns from the earlier ones), run by the
// scenario runner in virtual time; sequences run in parallel processes.
// Prints the table of figures (see Definitions()), the batches that missed,
// and the wall time. Not a timing benchmark: it counts, so it is its own
// program rather than a Google Benchmark one.
//
//   accuracy_bench [--batches N] [--jobs J] [--seed S] [--learn on|off]
//                  [--timed-only | --open-only] [--per-sequence N]
//                  [--csv FILE] [--scenario K] [--check [--min-within K]]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/accuracy/conditions.h"
#include "bench/accuracy/figures.h"
#include "bench/accuracy/measure.h"

namespace fs = std::filesystem;
using namespace dp::bench::accuracy;

namespace {

// Filled by ParseArgs and only read afterwards. The defaults are what a plain run without
// arguments uses.
struct Options {
  RunOptions run;
  int jobs = 4;
  // Unset differs from off: without --learn no settings file is written and the scenario is given
  // an empty file name, while off writes a file saying learn = false.
  std::optional<bool> learn;
  std::string csv;
  // Optional rather than a plain number because 0 is a batch index that can be asked for.
  std::optional<int> scenario;
  bool check = false;
  int minWithin = 0;
  int listed = 12;
};

// A child's wall-time bound: far beyond what a sequence takes.
constexpr unsigned kChildWallSeconds = 900;

// Returns the exit status for a bad command line, so callers can write return Usage(...). It
// differs from the 1 that main returns for an unwritable CSV or failed checks.
int Usage(const std::string& why) {
  std::cerr << "accuracy_bench: " << why
            << "\nusage: accuracy_bench [--batches N] [--jobs J] [--seed S] [--learn on|off] "
               "[--timed-only|--open-only]\n"
               "                      [--per-sequence N] [--csv FILE] [--scenario K] [--list N]\n"
               "                      [--check [--min-within K]]\n";
  return 2;
}

// Accepts s only when the whole string is a number from lo to hi; "12x" and "" both fail. On
// failure out keeps its old value.
bool ParseWhole(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so a value left by an
  // earlier call would reject a good number.
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (errno || end == s || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// An empty result means the arguments were good; a value is the exit status to end with.
std::optional<int> ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option. The index moves on only when the value is good, so a
    // bad one leaves the option unmatched and the chain below falls through to its last branch,
    // which names the option in the usage message.
    auto value = [&](long long lo, long long hi, long long& out) {
      if (i + 1 >= argc || !ParseWhole(argv[i + 1], lo, hi, out)) return false;
      ++i;
      return true;
    };
    long long v = 0;
    if (a == "--batches" && value(1, 100000, v))
      o.run.batches = static_cast<int>(v);
    else if (a == "--jobs" && value(1, 64, v))
      o.jobs = static_cast<int>(v);
    else if (a == "--seed" && value(0, INT64_MAX, v))
      o.run.seed = static_cast<uint64_t>(v);
    else if (a == "--per-sequence" && value(1, 1000, v))
      o.run.perSequenceMin = o.run.perSequenceMax = static_cast<int>(v);
    else if (a == "--scenario" && value(0, 100000, v))
      o.scenario = static_cast<int>(v);
    else if (a == "--min-within" && value(0, 100000, v))
      o.minWithin = static_cast<int>(v);
    else if (a == "--list" && value(0, 100000, v))
      o.listed = static_cast<int>(v);
    else if (a == "--timed-only")
      o.run.timedOnly = true;
    else if (a == "--open-only")
      o.run.openOnly = true;
    else if (a == "--check")
      o.check = true;
    else if (a == "--learn" && i + 1 < argc &&
             (std::strcmp(argv[i + 1], "on") == 0 || std::strcmp(argv[i + 1], "off") == 0))
      o.learn = std::strcmp(argv[++i], "on") == 0;
    else if (a == "--csv" && i + 1 < argc)
      o.csv = argv[++i];
    else
      return Usage("'" + a + "' is not an option, or its value is missing or out of range");
  }
  // Tested after the loop so that the order of the two options does not matter.
  if (o.run.timedOnly && o.run.openOnly)
    return Usage("--timed-only and --open-only exclude each other");
  return std::nullopt;
}

// The settings file a scenario copies in for --learn.
constexpr const char* kLearnFile = "dosing.toml";
std::string LearnFile(const Options& o) { return o.learn ? kLearnFile : ""; }
void WriteLearnFile(const fs::path& dir, bool on) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // child is forked.
  std::ofstream(dir / kLearnFile) << "[dosing]\nlearn = " << (on ? "true" : "false") << "\n";
}

// Measures travel from a child to the parent through a file of plain
// records.
void WriteMeasures(const fs::path& file, const std::vector<BatchMeasure>& ms) {
  std::ofstream out(file, std::ios::binary);
  // The struct goes out as raw bytes. That works because writer and reader are the same program
  // image with the same layout, and because BatchMeasure holds plain numbers only; a string or
  // vector member would carry a pointer that means nothing in the parent.
  for (const BatchMeasure& m : ms) out.write(reinterpret_cast<const char*>(&m), sizeof m);
}

// A file that is absent gives an empty list, and a cut-off last record is dropped because its read
// fails.
std::vector<BatchMeasure> ReadMeasures(const fs::path& file) {
  std::vector<BatchMeasure> ms;
  std::ifstream in(file, std::ios::binary);
  BatchMeasure m;
  while (in.read(reinterpret_cast<char*>(&m), sizeof m)) ms.push_back(m);
  return ms;
}

// A pid of -1 marks a sequence that did not start. The pointer refers into the caller's run, which
// has to outlive the child's entry.
struct Child {
  pid_t pid = -1;
  fs::path dir;
  const SequenceConditions* s = nullptr;
};

// Gives the sequence its own scratch folder and forks. Only the parent returns from here; the
// child runs the sequence, leaves its measures in the folder and exits.
Child StartSequence(const SequenceConditions& s, const Options& o) {
  Child c;
  c.s = &s;
  // mkdtemp replaces the XXXXXX in place, so it needs a writable string, which then holds the
  // folder's real name.
  std::string tmpl = (fs::temp_directory_path() / "dp_accuracy_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return c;
  c.dir = tmpl;
  if (o.learn) WriteLearnFile(c.dir, *o.learn);
  // Text still in the stdio buffers would be copied into the child by the fork and could be
  // printed twice.
  std::fflush(nullptr);
  c.pid = fork();
  if (c.pid == 0) {
    // SIGALRM ends a child that hangs, so the parent's waitpid still returns. The measures are
    // written only after the whole sequence, so such a child leaves none.
    alarm(kChildWallSeconds);
    const std::vector<BatchMeasure> ms = RunSequence(s, c.dir / "root", c.dir, LearnFile(o));
    WriteMeasures(c.dir / "measures", ms);
    // Skips the exit handlers and static destructors inherited from the parent. The measures are
    // already on file, since WriteMeasures closed its stream on return.
    _exit(0);
  }
  return c;
}

// Runs every sequence, at most `jobs` at a time; measures by batch index.
std::map<int, BatchMeasure> RunAll(const std::vector<SequenceConditions>& run, const Options& o) {
  std::map<int, BatchMeasure> out;
  std::map<pid_t, Child> running;
  size_t next = 0;
  // Collects a child that has been reaped. The entry is copied before the erase, which would
  // destroy it, and the measures are read before their folder is removed. A failed removal is
  // ignored through ec instead of throwing.
  auto finish = [&](pid_t pid) {
    Child c = running.at(pid);
    running.erase(pid);
    for (const BatchMeasure& m : ReadMeasures(c.dir / "measures")) out[m.index] = m;
    std::error_code ec;
    fs::remove_all(c.dir, ec);
  };
  // Fills the free places, then blocks until one child ends. With 10 sequences and 4 jobs, four
  // start at once and the fifth starts when the first of them is done.
  while (next < run.size() || !running.empty()) {
    while (next < run.size() && static_cast<int>(running.size()) < o.jobs) {
      Child c = StartSequence(run[next++], o);
      // A sequence that could not be started is not tried again; its batches simply have no entry
      // in the result.
      if (c.pid > 0) running[c.pid] = c;
    }
    int status = 0;
    // Children may end in any order, which is harmless because the measures are keyed by batch
    // index.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid > 0 && running.count(pid))
      finish(pid);
    else if (pid < 0)
      break;
  }
  return out;
}

// Makes one row for each batch drawn, measured or not, so a lost sequence still counts in the
// figures. The rows point into run, which must outlive them.
std::vector<Row> Rows(const std::vector<SequenceConditions>& run,
                      const std::map<int, BatchMeasure>& measures) {
  std::vector<Row> rows;
  for (const SequenceConditions& s : run) {
    for (const BatchConditions& b : s.batches) {
      Row r{&s, &b, {}, {}};
      auto it = measures.find(b.index);
      if (it != measures.end()) r.m = it->second;
      // A batch without measures keeps the defaults (not accepted, no result), whose index is -1,
      // so the real index is set here before the row is evaluated.
      r.m.index = b.index;
      r.f = Evaluate(s, b, r.m);
      rows.push_back(r);
    }
  }
  return rows;
}

std::string Misses(const std::vector<Row>& rows, int listed) {
  std::ostringstream o;
  int shown = 0, missed = 0;
  for (const Row& r : rows) {
    if (r.f.outcome == Outcome::Within) continue;
    ++missed;
    // Counting goes on past the limit so that the closing line is right: with 15 misses and a
    // limit of 12, twelve are printed and then "and 3 more".
    if (shown++ >= listed) continue;
    char figures[256];
    // A batch that did not end is described by where it stopped: the state after the lift if it
    // had reached its result, otherwise the state when the wait for the result was over.
    if (r.f.outcome == Outcome::NotEnded)
      std::snprintf(figures, sizeof figures, "%s, state %d %s",
                    r.m.result ? "result shown" : "no result",
                    r.m.result ? r.m.stateAfterLift : r.m.stateAtResult,
                    r.m.result ? "after the lift" : "at the time limit");
    else
      std::snprintf(figures, sizeof figures,
                    "real %+.3f %%, booked %+.3f %%, stock weighed %+.3f %%, last job %d: %d",
                    r.f.realError, r.f.bookedError, r.f.stockWeighError, r.m.lastJobChannel,
                    r.m.lastJobStatus);
    o << "  batch " << r.b->index << " (" << OutcomeName(r.f.outcome) << ": " << figures
      << "): " << Describe(*r.s, *r.b) << "\n";
  }
  if (missed > listed) o << "  ... and " << missed - listed << " more (--csv lists them all)\n";
  return o.str();
}

bool WriteCsv(const std::string& file, const std::vector<Row>& rows) {
  std::ofstream out(file);
  if (!out) return false;
  // Header and rows are each joined from two halves, conditions first and figures second; both
  // lines must keep that order for the columns to match.
  out << CsvHeader() << "," << FiguresCsvHeader() << "\n";
  for (const Row& r : rows) out << CsvFields(*r.s, *r.b) << "," << FiguresCsvFields(r) << "\n";
  return static_cast<bool>(out);
}

// The checks of --check; their failures, one a line.
std::vector<std::string> Check(const std::vector<Row>& rows, int minWithin) {
  std::vector<std::string> fails;
  int within = 0;
  for (const Row& r : rows) {
    if (r.f.outcome == Outcome::NotEnded)
      fails.push_back("batch " + std::to_string(r.b->index) + " did not end (state " +
                      std::to_string(r.m.result ? r.m.stateAfterLift : r.m.stateAtResult) + ")");
    // Independent of the outcome, so one batch can add two failures.
    if (r.f.misBooked) {
      char gap[64];
      std::snprintf(gap, sizeof gap, "%.3f g", r.f.bookingGap);
      fails.push_back("batch " + std::to_string(r.b->index) + " booked " + gap +
                      " other than the vessel holds");
    }
    within += r.f.outcome == Outcome::Within;
  }
  // With the default minimum of 0 this cannot fail. With --min-within 95, 94 good batches out of
  // 100 do.
  if (within < minWithin)
    fails.push_back(std::to_string(within) + " of " + std::to_string(rows.size()) +
                    " batches within tolerance, fewer than " + std::to_string(minWithin));
  return fails;
}

}  // namespace

// Batches out of tolerance do not change the exit status by themselves; that takes --check.
int main(int argc, char** argv) {
  Options o;
  if (auto bad = ParseArgs(argc, argv, o)) return *bad;
  const std::vector<SequenceConditions> run = DrawRun(o.run);

  // Only prints the scenario and runs nothing. The index is looked up in the run these options
  // draw, so the options that shape the run must match those of the run being replayed.
  if (o.scenario) {
    for (const SequenceConditions& s : run)
      for (const BatchConditions& b : s.batches)
        if (b.index == *o.scenario) {
          std::cout
              << "# Replays batch " << b.index
              << " with the batches before it in its sequence (the station's\n"
              << "# day so far). Its result is checked by the program's own marker only; the real\n"
              << "# contents are in the machine part of a `dump`.\n";
          if (o.learn)
            std::cout << "# Needs " << kLearnFile
                      << " beside it: [dosing] learn = " << (*o.learn ? "true" : "false") << "\n";
          std::cout << ScenarioText(s, b.position, LearnFile(o));
          return 0;
        }
    return Usage("there is no batch " + std::to_string(*o.scenario) + " in this run");
  }

  const auto t0 = std::chrono::steady_clock::now();
  const std::map<int, BatchMeasure> measures = RunAll(run, o);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::vector<Row> rows = Rows(run, measures);

  double virtualSeconds = 0;
  // A batch without a result has no valid end time, so it adds nothing. The sum runs over parallel
  // sequences and can far exceed the wall time.
  for (const Row& r : rows) virtualSeconds += r.m.result ? r.m.resultAt - r.m.acceptedAt : 0;
  std::cout << "accuracy: " << rows.size() << " batches in " << run.size() << " sequences, seed "
            << o.run.seed << ", learn " << (o.learn ? (*o.learn ? "on" : "off") : "(not set)")
            << (o.run.timedOnly  ? ", timed water only"
                : o.run.openOnly ? ", open-ended water only"
                                 : "")
            << "\n\n";
  std::cout << Table(rows) << "\n" << Definitions() << "\n";
  std::cout << "batches not within tolerance:\n" << Misses(rows, o.listed);
  char timing[200];
  std::snprintf(timing, sizeof timing,
                "\nwall time %.1f s with %d jobs (%.0f virtual s of water in all)\n", wall, o.jobs,
                virtualSeconds);
  std::cout << timing;
  // Comes after the tables, so they are printed even when the file cannot be written; the checks
  // are then not reached.
  if (!o.csv.empty() && !WriteCsv(o.csv, rows)) {
    std::cerr << "accuracy_bench: cannot write " << o.csv << "\n";
    return 1;
  }
  if (o.check) {
    const std::vector<std::string> fails = Check(rows, o.minWithin);
    for (const std::string& f : fails) std::cout << "check failed: " << f << "\n";
    if (!fails.empty()) return 1;
    std::cout << "checks passed: every batch ended, none mis-booked, at least " << o.minWithin
              << " within tolerance\n";
  }
  return 0;
}
