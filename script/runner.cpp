// One scenario file, run in this process: parsing every line first, then
// running them in order on the virtual clock, counting and reporting.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/clock.h"
#include "core/paths.h"
#include "script/actions.h"
#include "script/answers.h"
#include "script/command.h"
#include "script/evaluate.h"
#include "script/runner.h"
#include "script/soak.h"
#include "script/state_dump.h"
#include "script/stored_files.h"
#include "script/targets.h"
#include "script/text_view.h"
#include "script/tokens.h"
#include "script/view_expect.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/launcher.h"
#include "ui/screenshot.h"

namespace dp::script {

namespace fs = std::filesystem;

namespace {

// Scenarios never start other programs: the start is recorded (the
// `launched` expectation reads it) and reported as done.
class RecordingLauncher final : public ui::ProgramLauncher {
 public:
  ui::LaunchResult Start(const std::string&, const std::vector<std::string>&) override {
    return {true, ""};
  }
};

// A fixed instant, so that a scenario without a `clock` line sees the same times on every run.
const DateTime kDefaultStart{2026, 1, 5, 8, 0, 0, 0};

std::string ClockText() {
  DateTime d = CurrentDateTime();
  char b[24];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d.%03d", d.hour, d.minute, d.second, d.millisecond);
  return b;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// One line to run, with the file it was read from (an included file's own
// name, for the reports, and folder, for the line's relative names).
struct Step {
  Command command;
  std::string file;
  fs::path dir;
  std::string source;  // as written
};

}  // namespace

struct ScenarioRunner::State {
  ProgramHooks hooks;
  RunSettings settings;
  Reporter& rep;
  VirtualClock clock{kDefaultStart};
  AnswerQueue answers;
  RecordingLauncher launcher;
  std::unique_ptr<sim::MachineControl> machine;
  bool machineTried = false;
  bool started = false;
  bool rootsReady = false;  // drive C: installed (at start, or at the first line on the files)
  bool used = false;
  fs::path scriptRoot;  // from `root`
  fs::path tempRoot;    // made for this file, removed when it passed
  std::string topFile;  // the scenario file
  std::string file;     // the file of the line running (an included one's own)
  fs::path dir;         // its folder: relative names of its lines start there
  int line = 0;
  Counts counts;

  State(ProgramHooks h, RunSettings s, Reporter& r)
      : hooks(std::move(h)), settings(std::move(s)), rep(r) {}

  // The one place that counts a failure, always together with its printed line. A line of 0 stands
  // for the file as a whole and is left out of the text.
  void Fail(int at, const std::string& what) {
    rep.Line(file + (at > 0 ? ":" + std::to_string(at) : std::string()) + ": " + what);
    counts.failed++;
  }
  void Error(int at, const std::string& what) { Fail(at, "error: " + what); }

  // The program has ended when the desktop says so or when the optional running hook says it no
  // longer runs. Before the start this is false, whatever those two report.
  bool Ended() const {
    return started && (ui::Desktop::Get().Ended() || (hooks.running && !hooks.running()));
  }

  // Created on first use, so a `machine` line or an evaluated expectation ahead of `start` already
  // gets the machine that the program will meet.
  sim::MachineControl* Machine() {
    if (!machineTried) {
      machineTried = true;
      if (hooks.machine) machine = hooks.machine();
    }
    return machine.get();
  }

  EvalEnv Env() {
    EvalEnv env;
    env.machine = Machine();
    env.started = started;
    env.ended = Ended();
    return env;
  }

  // A relative name is joined to base; with an empty base it stays relative to the working
  // directory.
  fs::path Resolve(const std::string& name, const fs::path& base) const {
    fs::path p(name);
    if (p.is_absolute()) return p;
    return base.empty() ? p : base / p;
  }
  fs::path ShotPath(const std::string& name) const {
    return Resolve(name, settings.shotsDir.empty() ? dir : settings.shotsDir);
  }

  // Installs the roots once: at start, or before it at the first line that
  // works on the stored files.
  bool ApplyRoots(std::string& error) {
    if (rootsReady) return true;
    PathRoots r;
    if (!scriptRoot.empty())
      r.drive = scriptRoot;
    else if (!settings.root.empty())
      r.drive = settings.root;
    if (r.drive.empty()) {
      std::string tmpl = (fs::temp_directory_path() / "dyeprep-scenario-XXXXXX").string();
      if (!mkdtemp(tmpl.data())) {
        error = "cannot make a temporary folder for the program's files: " +
                std::generic_category().message(errno);
        return false;
      }
      tempRoot = tmpl;
      r.drive = tempRoot / "c";
      r.network = tempRoot / "network";
    } else {
      r.drive = fs::absolute(r.drive);
      r.network = r.drive.parent_path() / "network";
    }
    if (!settings.networkRoot.empty()) r.network = settings.networkRoot;
    std::error_code ec;
    fs::create_directories(r.drive, ec);
    if (ec) {
      error = "cannot make the folder " + r.drive.string() + " for drive C: " + ec.message();
      return false;
    }
    SetRoots(r);
    SetNetworkRootGiven(!settings.networkRoot.empty());
    rootsReady = true;
    return true;
  }

  // Runs the loop for `seconds` of virtual time; stops early when stop()
  // holds (checked before the first step and after every step). True when
  // stop() held.
  bool RunLoop(double seconds, const std::function<bool()>& stop) {
    auto& loop = ui::EventLoop::Get();
    const double end = clock.Monotonic() + seconds;
    bool held = false;
    // Latches the answer: once stop() has held it is not called again, so the state it captured
    // remains that of the deciding moment.
    auto check = [&] {
      if (!held && stop) held = stop();
      return held;
    };
    if (check()) return true;
    if (!loop.QuitRequested()) loop.RunFor(seconds, check);
    // Once the program has ended only the machine's own events remain.
    if (!held && clock.Monotonic() < end) loop.RunDevicesUntil(end, check);
    return held;
  }

  void Expect(const Command& c) {
    std::string err;
    if (IsStoredFileExpectation(c.expect) && !ApplyRoots(err)) return Error(c.line, err);
    Outcome o = Evaluate(c.expect, Env());
    switch (o.result) {
      case Outcome::Result::Held: counts.passed++; break;
      case Outcome::Result::Error: Error(c.line, o.error); break;
      case Outcome::Result::Failed:
        Fail(c.line, "expected " + c.expect.source + ", actual " + o.actual +
                         (o.note.empty() ? "" : " (" + o.note + ")"));
        break;
    }
  }

  void WaitUntil(const Command& c) {
    std::string err;
    if (IsStoredFileExpectation(c.expect) && !ApplyRoots(err)) return Error(c.line, err);
    Outcome last;
    auto stop = [&] {
      last = Evaluate(c.expect, Env());
      return last.result != Outcome::Result::Failed;
    };
    RunLoop(c.seconds, stop);
    switch (last.result) {
      case Outcome::Result::Held: counts.passed++; break;
      case Outcome::Result::Error: Error(c.line, last.error); break;
      case Outcome::Result::Failed: {
        std::ostringstream s;
        s << "expected " << c.expect.source << " within " << c.seconds << " s, actual "
          << last.actual << " (last value" << (last.note.empty() ? "" : "; " + last.note) << ")";
        Fail(c.line, s.str());
        break;
      }
    }
  }

  void Shot(const std::string& formName, const fs::path& path, int at) {
    std::string err;
    if (formName == "screen") {
      std::error_code ec;
      if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
      if (!ui::ScreenScreenshot(path.string(), err))
        Error(at, "shot screen " + path.string() + ": " + err);
      return;
    }
    ui::Form* f = FindForm(formName, err);
    if (!f) return Error(at, err);
    if (!f->IsLoaded()) return Error(at, "shot " + formName + ": the form is not loaded");
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (!ui::Screenshot(*f, path.string(), err))
      Error(at, "shot " + formName + " " + path.string() + ": " + err);
  }

  // Reports and counts the failure itself, so callers only have to return.
  bool NeedStarted(const Command& c, const std::string& what) {
    if (started) return true;
    Error(c.line, what + ": the program is not started yet (start comes first)");
    return false;
  }

  void Exec(const Command& c) {
    using K = Command::Kind;
    std::string err;
    switch (c.kind) {
      case K::Root:
        if (started) return Error(c.line, "root must come before start");
        if (rootsReady)
          return Error(c.line, "root must come before the lines that work on the stored files");
        scriptRoot = Resolve(c.text, dir);
        return;
      case K::Clock:
        if (started) return Error(c.line, "clock must come before start");
        clock.SetStart(c.clock);
        return;
      case K::Start:
        if (started) return Error(c.line, "the program is started already");
        if (!hooks.start) return Error(c.line, "this build cannot start the program");
        if (!ApplyRoots(err)) return Error(c.line, err);
        Machine();
        started = true;
        hooks.start();
        return;
      case K::Click:
      case K::Focus:
      case K::Type:
      case K::Key:
      case K::SetText:
        if (!NeedStarted(c, c.control.Text())) return;
        if (!DeliverInput(c, err)) Error(c.line, err);
        return;
      case K::Close:
        if (!NeedStarted(c, "close " + c.form)) return;
        if (!DeliverInput(c, err)) Error(c.line, err);
        return;
      case K::SetVar: {
        const VarRef* v = FindVar(c.var, err);
        if (!v) return Error(c.line, err);
        if (!v->Set(c.var.index, c.text))
          Error(c.line,
                Quote(c.text) + " is not a value for " + c.var.Text() + " (" + v->TypeName() + ")");
        return;
      }
      case K::Answer: {
        const std::string included = file == topFile ? std::string() : file;
        if (c.always)
          answers.Always(c.answer, c.line, included);
        else
          answers.Queue(c.answer, c.count, c.line, included);
        return;
      }
      case K::Wait: RunLoop(c.seconds, {}); return;
      case K::WaitUntil: return WaitUntil(c);
      case K::Machine: {
        sim::MachineControl* m = Machine();
        if (!m) return Error(c.line, "there is no simulated machine in this build");
        if (!m->Command(c.words, err)) Error(c.line, "machine: " + err);
        return;
      }
      case K::Expect: return Expect(c);
      case K::Dump:
        rep.Line(DumpState(Machine(), !started ? "not started" : Ended() ? "ended" : "running"));
        return;
      case K::Show: {
        if (!NeedStarted(c, "show " + c.form)) return;
        ui::Form* f = FindForm(c.form, err);
        if (!f) return Error(c.line, err);
        rep.Line(TrimRight(RenderFormText(*f)));
        return;
      }
      case K::Shot:
        if (!NeedStarted(c, "shot " + c.form)) return;
        return Shot(c.form, ShotPath(c.text), c.line);
      case K::Shots: {
        if (!NeedStarted(c, "shots")) return;
        fs::path folder = ShotPath(c.text);
        for (ui::Form* f : ui::Desktop::Get().Forms())
          if (f->IsLoaded() && f->IsVisible())
            Shot(f->Name(), folder / (f->Name() + ".png"), c.line);
        return;
      }
      case K::Log: rep.Line(c.text); return;
      case K::Param:
      case K::File:
        if (!ApplyRoots(err)) return Error(c.line, err);
        if (!RunStoredFileCommand(c, dir, err)) Error(c.line, err);
        return;
      case K::Soak: {
        if (!NeedStarted(c, "soak")) return;
        const std::function<void(double)> run = [this](double seconds) { RunLoop(seconds, {}); };
        const std::function<bool()> ended = [this] { return Ended(); };
        SoakCounts sc = RunSoak(c.seconds, c.seed, Machine(), run, ended);
        ui::SetMsgBoxProvider(&answers);  // the soak answered the boxes meanwhile
        rep.Line(SoakSummary(sc));
        for (const std::string& p : sc.problems) Fail(c.line, "soak: " + p);
        if (sc.problems.empty()) counts.passed++;
        return;
      }
      case K::InstallDemo:
        if (started) return Error(c.line, "install demo must come before start");
        if (!ApplyRoots(err)) return Error(c.line, err);
        if (!InstallDemo(err)) Error(c.line, err);
        return;
      case K::Include: return;  // its lines took its place when the file was read
    }
  }

  // Reads the lines of a file into steps, the lines of an included file in
  // place of its include line. chain holds the files being read, outermost
  // first, so a file that includes itself (or one that includes it) is found.
  // False when a line, here or in an included file, is malformed.
  bool Load(std::string_view text, const std::string& fileName, const fs::path& fileDir,
            std::vector<fs::path>& chain, std::vector<Step>& steps) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    bool malformed = false;
    auto bad = [&](int at, const std::string& what) {
      file = fileName;
      Error(at, what);
      malformed = true;
    };
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t eol = text.find('\n', pos);
      std::string_view raw =
          text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
      pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
      ++number;
      std::vector<Token> tokens;
      std::string err;
      if (!SplitLine(raw, tokens, err)) {
        bad(number, err);
        continue;
      }
      if (tokens.empty()) continue;
      Command c;
      if (!ParseCommand(tokens, c, err)) {
        // Expectations on a window's position, timers and drawing have their
        // own grammar.
        std::string viewErr;
        const ViewParse view = ParseViewCommand(tokens, c, viewErr);
        if (view != ViewParse::Parsed) {
          bad(number, view == ViewParse::Malformed ? viewErr : err);
          continue;
        }
      }
      c.line = number;
      if (c.kind == Command::Kind::Include) {
        if (!Include(c.text, fileName, fileDir, chain, steps, err)) {
          if (!err.empty()) bad(number, err);
          malformed = true;
        }
        continue;
      }
      steps.push_back(Step{std::move(c), fileName, fileDir, TrimRight(std::string(raw))});
    }
    return !malformed;
  }

  // The lines of `include NAME` (relative to the including file's folder).
  // False with error set when the file cannot be read or is being read
  // already; false with error empty when its own lines are malformed (they
  // were reported at their own lines).
  bool Include(const std::string& name, const std::string& fromName, const fs::path& fromDir,
               std::vector<fs::path>& chain, std::vector<Step>& steps, std::string& error) {
    const fs::path path = Resolve(name, fromDir);
    const std::string shown =
        fs::path(name).is_absolute()
            ? name
            : (fs::path(fromName).parent_path() / name).lexically_normal().string();
    std::error_code ec;
    const fs::path key = fs::weakly_canonical(fs::absolute(path), ec);
    for (const fs::path& open : chain) {
      if (open != key) continue;
      error = "include " + name + ": " + shown + " is being included already (an include cycle)";
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in || fs::is_directory(path, ec)) {
      error = "include " + name + ": cannot open " + path.string() + ": " +
              std::generic_category().message(in ? EISDIR : errno);
      return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    chain.push_back(key);
    const bool ok = Load(text.str(), shown, path.parent_path(), chain, steps);
    chain.pop_back();
    error.clear();
    return ok;
  }
};

ScenarioRunner::ScenarioRunner(ProgramHooks hooks, RunSettings settings, Reporter& reporter)
    : s_(std::make_unique<State>(std::move(hooks), std::move(settings), reporter)) {
  InstallClock(&s_->clock);
  ui::EventLoop::Get().Reset();
  ui::Desktop::Get().ResetEnded();
  ui::SetProgramLauncher(&s_->launcher);
  ui::SetMsgBoxProvider(&s_->answers);
  s_->answers.onProblem = [this](const std::string& problem) { s_->Fail(s_->line, problem); };
  s_->answers.onAnswered = [this](const ui::MsgBoxRequest& r, ui::MsgResult a) {
    if (s_->settings.verbose)
      s_->rep.Line("[" + ClockText() + "] message box " + Quote(r.text) + ": " + AnswerName(a));
  };
}

ScenarioRunner::~ScenarioRunner() {
  // The machine goes first, while the clock and the event loop are still in place. The globals
  // then let go of their pointers before the State is freed.
  s_->machine.reset();
  ui::SetMsgBoxProvider(nullptr);
  ui::SetProgramLauncher(nullptr);
  ui::EventLoop::Get().Reset();
  ui::Desktop::Get().ResetEnded();
  InstallClock(nullptr);
}

Counts ScenarioRunner::RunFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    s_->file = file.string();
    s_->Error(
        0, std::string("cannot open the scenario file: ") + std::generic_category().message(errno));
    return s_->counts;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return RunText(text.str(), file.string(), file.parent_path());
}

Counts ScenarioRunner::RunText(std::string_view text, const std::string& fileName,
                               const fs::path& dir) {
  State& s = *s_;
  s.topFile = s.file = fileName;
  s.dir = dir;
  if (s.used) {
    s.Error(0, "a runner runs one scenario file only");
    return s.counts;
  }
  s.used = true;

  // The whole file (and what it includes) is checked before anything runs,
  // so a typo at the end is found before a long run, and a malformed file
  // never half runs.
  std::vector<Step> steps;
  std::error_code ec;
  const fs::path self = dir / fs::path(fileName).filename();  // the file named fileName, in dir
  std::vector<fs::path> chain{fs::weakly_canonical(fs::absolute(self), ec)};
  if (!s.Load(text, fileName, dir, chain, steps)) {
    s.rep.Line(fileName + ": not run, because of the malformed lines above");
    return s.counts;
  }

  for (const Step& step : steps) {
    const Command& c = step.command;
    s.file = step.file;
    s.dir = step.dir;
    s.line = c.line;
    s.rep.Progress(step.file == fileName ? std::string() : step.file, c.line, s.counts.passed,
                   s.counts.failed);
    if (s.settings.verbose)
      s.rep.Line("[" + ClockText() + "] " + step.file + ":" + std::to_string(c.line) + ": " +
                 step.source);
    try {
      s.Exec(c);
    } catch (const std::exception& e) {
      s.Error(c.line, std::string("the program failed: ") + e.what());
    }
  }
  s.file = fileName;
  s.dir = dir;
  for (const auto& p : s.answers.Queued()) {
    s.file = p.file.empty() ? fileName : p.file;
    s.Fail(p.line, std::string("the answer ") + AnswerName(p.answer) +
                       " queued here was never used (" + std::to_string(p.remaining) + " left)");
  }
  s.file = fileName;

  if (!s.tempRoot.empty()) {
    std::error_code removeError;
    if (s.counts.failed == 0)
      fs::remove_all(s.tempRoot, removeError);
    else
      s.rep.Line(fileName + ": the program's files are kept in " + (s.tempRoot / "c").string());
  }
  return s.counts;
}

}  // namespace dp::script
