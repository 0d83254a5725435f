// The machine's thread behind a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "plc/trace.h"
#include "sim/faults.h"
#include "sim/frame_reader.h"
#include "sim/machine.h"
#include "sim/pty_machine.h"
#include "sim/trace_text.h"

namespace dp::sim {

namespace fs = std::filesystem;

namespace {

// Runs the machine on a thread of its own between two queues of timed characters. What the program
// writes is read from the terminal's master, given arrival times and fed to the frame reader as
// those times pass; a finished frame goes to the machine, and its reply is queued with leaving
// times and written out when due. Between steps the thread sleeps in ppoll until a character is
// due, input comes or the eventfd is written. Once the thread runs, it owns the machine and the
// queues, so calls from other threads are queued as jobs and waited for.
constexpr double kCharSeconds = 10.0 / 19200;
constexpr double kInf = std::numeric_limits<double>::infinity();
// Reply characters go out in bursts of about 17 ms of line time each (few
// wake-ups of the machine's thread); the last character of a reply always
// leaves exactly on its time.
constexpr size_t kBurst = 32;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// In rx the time is when the character has fully arrived, in tx when it may leave. Both queues are
// served from the front, so they rely on times that rise towards the back.
struct Timed {
  char c;
  double at;  // seconds on the machine's scale
};

}  // namespace

struct PtyMachine::Impl {
  Machine machine;
  FrameReader reader;
  // -1 stands for closed; FollowVanish() compares master with the fault to see whether the port
  // must be opened or closed.
  int master = -1, slave = -1;
  int wake = -1;
  std::string slavePath;
  std::string link, privateDir;
  // Guards slavePath against SlavePath() on other threads. The machine's thread reads master
  // without it, because while that thread runs nothing else changes the descriptors.
  mutable std::mutex pathMu;
  std::FILE* trace = nullptr;

  std::thread thread;
  std::atomic<bool> stop{false};
  bool running = false;
  struct Job {
    std::function<void()> fn;
    std::promise<void> done;
  };
  std::mutex jobsMu;
  std::deque<Job> jobs;

  // Zero of the machine's time scale. The steady clock keeps the pacing undisturbed when the wall
  // clock is set.
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  std::deque<Timed> rx, tx;
  // Arrival time of the last character read from the PC, and the time the last queued reply
  // character leaves: the next character in either direction starts no earlier.
  double pcLast = 0, plcFree = 0;
  // Until this time the master is neither read nor polled, so an error or hang-up that persists
  // cannot turn the loop into a busy spin.
  double masterQuietUntil = 0;

  ~Impl() { Shutdown(); }

  double Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

  bool OpenPty(std::string& error) {
    // Raw mode, so that the terminal neither echoes nor translates control characters such as
    // those framing a request.
    termios tio{};
    cfmakeraw(&tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    int m = -1, s = -1;
    if (openpty(&m, &s, nullptr, &tio, nullptr) != 0) {
      error = Errno("cannot open a pseudo-terminal");
      return false;
    }
    char name[256] = {};
    if (ptsname_r(m, name, sizeof name) != 0) {
      error = Errno("cannot name the pseudo-terminal");
      // Until they are stored in the members below, the two descriptors are known only here, so a
      // failure must close them itself; later ClosePty() does it.
      close(m);
      close(s);
      return false;
    }
    // ReadMaster() reads until nothing is left and WriteDue() must not stall the pacing, so
    // neither may block on the master.
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    fcntl(m, F_SETFD, FD_CLOEXEC);
    fcntl(s, F_SETFD, FD_CLOEXEC);
    {
      std::lock_guard lock(pathMu);
      master = m;
      slave = s;  // held open so the master side never sees a hang-up
      slavePath = name;
    }
    rx.clear();
    tx.clear();
    // Half a request from the previous terminal would otherwise be joined to the first characters
    // of the new one.
    reader.Clear();
    return PointLink(error);
  }

  void ClosePty() {
    std::lock_guard lock(pathMu);
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    master = slave = -1;
    slavePath.clear();
    rx.clear();
    tx.clear();
  }

  bool PointLink(std::string& error) {
    std::error_code ec;
    fs::path tmp = link + ".new";
    // symlink() fails on an existing name, so a leftover is removed first. The rename then
    // replaces the old link in one step, with no moment at which the path is missing.
    fs::remove(tmp, ec);
    if (symlink(slavePath.c_str(), tmp.c_str()) != 0) {
      error = Errno("cannot make the link " + tmp.string());
      return false;
    }
    fs::rename(tmp, link, ec);
    if (ec) {
      error = "cannot make the link " + link + ": " + ec.message();
      return false;
    }
    return true;
  }

  void Trace(char direction, std::string_view chars) {
    if (!trace) return;
    std::string line = plc::TraceLine(WallTimeOfDay(), direction, chars);
    std::fprintf(trace, "%s\n", line.c_str());
  }

  // Runs fn on the machine's thread and waits for it.
  void Call(std::function<void()> fn) {
    // Before the thread exists there is nobody to serve the queue, and waiting would not end.
    if (!running) {
      fn();
      return;
    }
    Job job;
    job.fn = std::move(fn);
    // The future is taken before the job moves into the queue; afterwards this job's promise is
    // gone.
    auto done = job.done.get_future();
    {
      std::lock_guard lock(jobsMu);
      jobs.push_back(std::move(job));
    }
    Wake();
    done.wait();
  }

  // The counter stays above zero until Loop() reads it, so a wake-up sent just before ppoll is not
  // lost. Several may merge into one, since RunJobs() takes the whole queue.
  void Wake() {
    uint64_t one = 1;
    if (write(wake, &one, sizeof one) < 0) { /* the counter is full: it wakes anyway */
    }
  }

  void RunJobs() {
    std::deque<Job> now;
    {
      std::lock_guard lock(jobsMu);
      // Taking the queue in one swap keeps the lock short: other threads can add jobs while these
      // run.
      now.swap(jobs);
    }
    for (Job& j : now) {
      j.fn();
      FollowVanish();  // a port that vanishes or returns has done so when the command returns
      j.done.set_value();
    }
  }

  // The port vanishes with its fault and comes back when the fault ends.
  void FollowVanish() {
    if (machine.Vanished() && master >= 0) {
      ClosePty();
      std::error_code ec;
      fs::remove(link, ec);
    } else if (!machine.Vanished() && master < 0) {
      std::string error;
      if (!OpenPty(error) && trace) std::fprintf(trace, "# %s\n", error.c_str());
    }
  }

  void ReadMaster(double now) {
    if (master < 0) return;
    char buf[512];
    for (;;) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) {
        // EIO while no one holds the slave, or nothing waiting: try later.
        if (n < 0 && errno != EAGAIN && errno != EINTR) masterQuietUntil = now + 0.05;
        return;
      }
      for (ssize_t i = 0; i < n; ++i) {
        // Each character takes its time on the line after the one before.
        pcLast = std::max(now, pcLast) + kCharSeconds;
        rx.push_back({buf[i], pcLast});
      }
    }
  }

  void Send(const std::string& chars, double start) {
    double at = start;
    for (char c : chars) {
      at += kCharSeconds;
      tx.push_back({c, at});
    }
    plcFree = std::max(plcFree, at);
  }

  void TakeArrived(double now) {
    while (!rx.empty() && rx.front().at <= now) {
      Timed t = rx.front();
      rx.pop_front();
      auto frame = reader.Push(t.c, t.at);
      if (!frame) continue;
      Trace('<', *frame);
      auto reply = machine.HandleFrame(*frame, t.at);
      if (!reply) continue;
      Transmission plan = PlanReply(machine.CurrentFault(), std::move(*reply));
      // The delay counts from the request's last character, not from when the thread woke, so late
      // wake-ups do not add up. A reply still on the line pushes this one back.
      Send(plan.text, std::max(t.at + plan.delay, plcFree));
      Trace('>', plan.text);
      if (!plan.noise.empty()) {
        // Send() has just moved plcFree to the end of the reply, so the gap counts from there.
        Send(plan.noise, plcFree + plan.noiseGap);
        Trace('>', plan.noise);
      }
    }
  }

  void WriteDue(double now) {
    std::string out;
    while (!tx.empty() && tx.front().at <= now) {
      out += tx.front().c;
      tx.pop_front();
    }
    if (out.empty() || master < 0) return;
    // Nobody reading and the terminal full: the characters are lost, as on
    // a cable with nothing at its end.
    if (write(master, out.data(), out.size()) < 0) { /* dropped */
    }
  }

  double NextWake() const {
    double wakeAt = kInf;
    // The thread sleeps until the last character read so far has arrived; frames keep their exact
    // times because the reader gets each character's own.
    if (!rx.empty()) wakeAt = rx.back().at;
    // A 106-character reply is thus written at its 32nd, 64th, 96th and last character if nothing
    // else wakes the thread.
    if (!tx.empty()) wakeAt = std::min(wakeAt, tx[std::min(kBurst, tx.size()) - 1].at);
    return wakeAt;
  }

  void Loop() {
    while (!stop.load()) {
      RunJobs();
      FollowVanish();
      double now = Now();
      if (now >= masterQuietUntil) ReadMaster(now);
      TakeArrived(Now());
      WriteDue(Now());

      double wakeAt = NextWake();
      if (master >= 0 && now < masterQuietUntil) wakeAt = std::min(wakeAt, masterQuietUntil);
      pollfd fds[2] = {{wake, POLLIN, 0}, {master, POLLIN, 0}};
      // While the master is quiet only the eventfd is polled; a hang-up on the master would end
      // ppoll at once.
      nfds_t count = (master >= 0 && Now() >= masterQuietUntil) ? 2 : 1;
      timespec ts{};
      timespec* timeout = nullptr;
      if (std::isfinite(wakeAt)) {
        // A character already due gives a zero timeout. With nothing due the timeout stays null
        // and ppoll waits for a descriptor.
        double dt = std::max(0.0, wakeAt - Now());
        ts.tv_sec = static_cast<time_t>(dt);
        ts.tv_nsec = static_cast<long>((dt - static_cast<double>(ts.tv_sec)) * 1e9);
        timeout = &ts;
      }
      if (ppoll(fds, count, timeout, nullptr) > 0) {
        if (fds[0].revents & POLLIN) {
          uint64_t n = 0;
          // Reading sets the counter back to zero; left alone, it would make the next ppoll return
          // immediately.
          if (read(wake, &n, sizeof n) < 0) { /* nothing to take */
          }
        }
        if (count == 2 && (fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN))
          masterQuietUntil = Now() + 0.05;
      }
    }
    // Serves jobs queued after the last pass, whose callers are still waiting in Call().
    RunJobs();
  }

  // Also runs when Start() gives up halfway, so each step checks what exists. The thread is joined
  // first because it uses the descriptors and the trace. The link goes before its folder, since
  // only an empty folder can be removed.
  void Shutdown() {
    if (running) {
      stop = true;
      Wake();
      thread.join();
      running = false;
    }
    ClosePty();
    std::error_code ec;
    if (!link.empty()) fs::remove(link, ec);
    if (!privateDir.empty()) fs::remove(privateDir, ec);
    if (wake >= 0) close(wake);
    wake = -1;
    if (trace) std::fclose(trace);
    trace = nullptr;
  }
};

PtyMachine::PtyMachine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
PtyMachine::~PtyMachine() = default;

std::unique_ptr<PtyMachine> PtyMachine::Start(const PtyOptions& options, std::string& error) {
  auto impl = std::make_unique<Impl>();
  // The machine runs on the wall clock: its time of day is the PC's.
  Impl* self = impl.get();
  // Shifts the present time of day by the distance from now to t: at 12:00:00 a character stamped
  // 0.01 s ago gets 43199.99. The pointer stays good when the unique_ptr moves, as the Impl itself
  // does not.
  impl->machine.SetDayClock([self](double t) {
    const DateTime d = RealClock{}.Now();
    return d.hour * 3600.0 + d.minute * 60.0 + d.second + d.millisecond / 1000.0 +
           (t - self->Now());
  });
  if (options.link.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "dyeprep-sim-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      error = Errno("cannot make a folder for the device link");
      return nullptr;
    }
    impl->privateDir = tmpl;
    impl->link = (fs::path(tmpl) / "plc").string();
  } else {
    impl->link = options.link;
  }
  if (!options.trace.empty()) {
    impl->trace = std::fopen(options.trace.c_str(), "a");
    if (!impl->trace) {
      error = Errno("cannot open the trace file " + options.trace);
      return nullptr;
    }
    // Line buffering hands a trace line to the file as soon as it is complete.
    std::setvbuf(impl->trace, nullptr, _IOLBF, 0);
  }
  impl->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (impl->wake < 0) {
    error = Errno("cannot make the machine's wake-up");
    return nullptr;
  }
  if (!impl->OpenPty(error)) return nullptr;
  Impl* raw = impl.get();
  impl->running = true;
  impl->thread = std::thread([raw] {
    // Named, so that top -H and the idle-cost benchmark tell it apart from
    // the program's own thread.
    pthread_setname_np(pthread_self(), "dyeprep-sim");
    raw->Loop();
  });
  return std::unique_ptr<PtyMachine>(new PtyMachine(std::move(impl)));
}

std::unique_ptr<PtyMachine> StartPtyMachine(std::string& error, const PtyOptions& options) {
  return PtyMachine::Start(options, error);
}

// The link's path is fixed before the thread starts, so no lock is needed.
std::string PtyMachine::DevicePath() const { return impl_->link; }

std::string PtyMachine::SlavePath() const {
  std::lock_guard lock(impl_->pathMu);
  return impl_->slavePath;
}

bool PtyMachine::Command(const std::vector<std::string>& words, std::string& error) {
  if (!words.empty() && words[0] == "port") {
    error = "port: this machine answers on its device " + impl_->link +
            "; the port number that leads there is the program's setting";
    return false;
  }
  bool ok = false;
  // The lambda fills the caller's locals from the machine's thread; the references hold because
  // Call() returns only after it has run.
  impl_->Call([&] { ok = impl_->machine.Command(words, error, impl_->Now()); });
  return ok;
}

std::optional<int32_t> PtyMachine::LastWrite(int reg) const {
  std::optional<int32_t> v;
  impl_->Call([&] { v = impl_->machine.LastWrite(reg); });
  return v;
}

int PtyMachine::WriteCount(int reg) const {
  int n = 0;
  impl_->Call([&] { n = impl_->machine.WriteCount(reg); });
  return n;
}

std::string PtyMachine::StateJson() const {
  std::string s;
  impl_->Call([&] { s = impl_->machine.StateJson(impl_->Now()); });
  // This machine is reached through its device, not a port number.
  auto j = nlohmann::ordered_json::parse(s, nullptr, false);
  // Text that does not parse comes back as a discarded value instead of an exception and is passed
  // on unchanged.
  if (j.is_discarded()) return s;
  j["port"] = impl_->link;
  return j.dump();
}

std::string PtyMachine::PanelJson() const {
  std::string s;
  impl_->Call([&] { s = impl_->machine.PanelJson(impl_->Now()); });
  return s;
}

}  // namespace dp::sim
