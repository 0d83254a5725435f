// Process isolation of scenario files: fork, pipe, collect.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "script/isolated.h"
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace dp::script {

namespace fs = std::filesystem;

namespace {

// Frames on the pipe: one type byte, a 32-bit length, the payload (progress:
// line, passed, failed as 32-bit numbers, then the name of an included file).
enum : char { kOutput = 'O', kProgress = 'P', kDone = 'D' };

// A write to a pipe may take only part of the buffer or be interrupted by a signal, so the loop
// goes on from where the last write stopped. False means a real write error.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The child's end of the pipe. Each call is written out as one frame immediately, with nothing
// held back in memory, so what was reported before a crash still reaches the parent.
class PipeReporter final : public Reporter {
 public:
  explicit PipeReporter(int fd) : fd_(fd) {}
  void Line(const std::string& text) override { Send(kOutput, text); }
  void Progress(const std::string& file, int line, int passed, int failed) override {
    Send(kProgress, Numbers(line, passed, failed) + file);
  }
  void Done(const Counts& c) { Send(kDone, Numbers(0, c.passed, c.failed)); }

 private:
  // The integers go in the machine's own byte order, which suits a pipe between a process and its
  // fork. TakeFrames must read the same three in the same order.
  static std::string Numbers(int a, int b, int c) {
    int32_t v[3] = {a, b, c};
    return std::string(reinterpret_cast<const char*>(v), sizeof v);
  }
  void Send(char type, const std::string& payload) {
    std::string frame(5, '\0');
    frame[0] = type;
    uint32_t n = static_cast<uint32_t>(payload.size());
    std::memcpy(&frame[1], &n, 4);
    frame += payload;
    WriteAll(fd_, frame.data(), frame.size());
  }
  int fd_;
};

// Used when the file runs in this process. It passes on lines only, since there is no parent that
// needs the position to explain a crash.
class StreamReporter final : public Reporter {
 public:
  explicit StreamReporter(std::ostream& out) : out_(out) {}
  void Line(const std::string& text) override { out_ << text << '\n' << std::flush; }

 private:
  std::ostream& out_;
};

// What the parent knows of the child so far, kept across reads. After a crash it is the only
// source for the line and the counts.
struct ChildState {
  std::string file;  // the included file the line is in; empty: the scenario file
  int line = 0;
  Counts counts;
  bool done = false;
};

// Takes every complete frame off the front of buf.
void TakeFrames(std::string& buf, ChildState& st, std::ostream& out) {
  size_t pos = 0;
  // A read can end in the middle of a frame. Both a short header and a short payload end the loop,
  // and the remainder stays in buf until more bytes are appended.
  while (buf.size() - pos >= 5) {
    uint32_t n;
    std::memcpy(&n, &buf[pos + 1], 4);
    if (buf.size() - pos - 5 < n) break;
    char type = buf[pos];
    std::string payload = buf.substr(pos + 5, n);
    pos += 5 + n;
    if (type == kOutput) {
      out << payload << '\n' << std::flush;
    } else if ((type == kProgress || type == kDone) && payload.size() >= 12) {
      int32_t v[3];
      std::memcpy(v, payload.data(), sizeof v);
      if (type == kProgress) {
        st.line = v[0];
        st.file = payload.substr(sizeof v);
      }
      st.counts = Counts{v[1], v[2]};
      // The final frame replaces the counts but leaves line and file at the last progress.
      st.done = type == kDone;
    }
  }
  buf.erase(0, pos);
}

std::string Where(const fs::path& file, int line) {
  return file.string() + (line > 0 ? ":" + std::to_string(line) : std::string());
}

[[noreturn]] void RunChild(int fd, const fs::path& file, const ProgramHooks& hooks,
                           const RunSettings& settings) {
#ifdef __linux__
  // Has the kernel kill the child when its parent dies, so a stopped run leaves no scenario
  // running on its own.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  PipeReporter rep(fd);
  Counts c;
  try {
    // Never destroyed: the process ends with the program in whatever state
    // the scenario left it, without running its teardown.
    auto* runner = new ScenarioRunner(hooks, settings, rep);
    c = runner->RunFile(file);
  } catch (const std::exception& e) {
    rep.Line(file.string() + ": error: the runner failed: " + e.what());
    c.failed++;
  }
  rep.Done(c);
  // _exit skips the usual flushing of streams, so buffered output has to be pushed out here.
  // Failures do not show in the exit status; the parent takes them from the final frame.
  std::cout.flush();
  std::fflush(nullptr);
  _exit(0);
}

Counts RunOneIsolated(const fs::path& file, const ProgramHooks& hooks, const RunSettings& settings,
                      double timeoutSeconds, std::ostream& out) {
  int fds[2];
  if (::pipe(fds) != 0) {
    out << file.string() << ": error: cannot make a pipe: " << std::strerror(errno) << '\n';
    return Counts{0, 1};
  }
  // Text still buffered at the fork would be copied into the child and printed a second time when
  // the child flushes.
  out.flush();
  std::cout.flush();
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    out << file.string() << ": error: cannot start a process for the file: " << std::strerror(errno)
        << '\n';
    ::close(fds[0]);
    ::close(fds[1]);
    return Counts{0, 1};
  }
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(fds[1], file, hooks, settings);
  }
  ::close(fds[1]);

  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  ChildState st;
  std::string buf;
  bool timedOut = false;
  char chunk[8192];
  for (;;) {
    int waitMs = -1;
    if (timeoutSeconds > 0 && !timedOut) {
      double left = timeoutSeconds - std::chrono::duration<double>(Clock::now() - began).count();
      // After the kill the loop keeps reading with no time limit until the pipe closes, so frames
      // sent before the kill are still printed and counted.
      if (left <= 0) {
        timedOut = true;
        ::kill(pid, SIGKILL);
        continue;
      }
      // Rounded up: with 0.4 ms left, truncation would give a wait of 0 and the loop would spin
      // until the limit passed.
      waitMs = static_cast<int>(std::ceil(left * 1000.0));
    }
    pollfd p{fds[0], POLLIN, 0};
    int r = ::poll(&p, 1, waitMs);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) continue;  // the time limit is checked at the top
    ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the pipe. It can come only because the parent closed its own copy of the
    // write end after the fork.
    if (n <= 0) break;
    buf.append(chunk, static_cast<size_t>(n));
    TakeFrames(buf, st, out);
  }
  ::close(fds[0]);
  int status = 0;
  // Collects the child in every case, a killed one included, so no zombie process is left; a
  // signal merely repeats the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  Counts c = st.counts;
  // The final frame decides, not the exit status: once it has arrived in time, the child's counts
  // stand however the process ended.
  if (st.done && !timedOut) return c;
  std::ostringstream why;
  // Tested before the signal, because the parent's own SIGKILL would otherwise be reported as a
  // crash of the program.
  if (timedOut) {
    why << "still running after " << timeoutSeconds << " s of wall time; stopped here";
  } else if (WIFSIGNALED(status)) {
    why << "the program crashed during this line (signal " << WTERMSIG(status) << ", "
        << strsignal(WTERMSIG(status)) << ")";
  } else {
    why << "the scenario's process ended during this line (exit status "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
  }
  out << Where(st.file.empty() ? file : fs::path(st.file), st.line) << ": error: " << why.str()
      << '\n'
      << std::flush;
  // The counts date from the progress frame sent before the line ran. With 3 passed and 1 failed
  // there, a crash gives 3 passed and 2 failed.
  c.failed++;
  return c;
}

}  // namespace

std::string SummaryLine(const Counts& c) {
  return std::to_string(c.passed) + " passed, " + std::to_string(c.failed) + " failed";
}

Counts RunScenarioFiles(const std::vector<fs::path>& files, const ProgramHooks& hooks,
                        const RunSettings& settings, const IsolationSettings& isolation,
                        std::ostream& out) {
  Counts total;
  // Any other number of files, none included, runs nothing and counts as one failure, so the
  // summary cannot look like a success.
  if (isolation.inProcess && files.size() != 1) {
    out << "error: running in this process takes exactly one scenario file\n";
    total.failed++;
  } else if (isolation.inProcess) {
    StreamReporter rep(out);
    ScenarioRunner runner(hooks, settings, rep);
    total = runner.RunFile(files.front());
  } else {
    for (const auto& f : files) {
      Counts c = RunOneIsolated(f, hooks, settings, isolation.timeoutSeconds, out);
      total.passed += c.passed;
      total.failed += c.failed;
    }
  }
  out << SummaryLine(total) << '\n' << std::flush;
  return total;
}

}  // namespace dp::script
