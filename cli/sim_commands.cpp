// `dyeprep sim`: the simulated machine on a pseudo-terminal, standing in for
// the PLC, its balances and valves when there is no machine (to try an
// installation, or to service the program's side of the line). It prints the
// device to open on its first line, then takes machine commands on standard
// input ("place vessel 250", "fault silent", "state") until it is
// interrupted, --seconds pass, or "quit".
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "sim/pty_machine.h"
#include "sim/setup_commands.h"

namespace dp::cli {

namespace {

// Both signals and the console's "quit" end the run through this one flag, which RunSim's loop
// tests on each pass. The handler does nothing but store it, and volatile sig_atomic_t is the kind
// of variable a signal handler may write.
volatile sig_atomic_t gSimInterrupted = 0;
void OnSimSignal(int) { gSimInterrupted = 1; }

struct SimArgs {
  int port = 1;
  sim::SetupOptions setup;
  std::string link;
  double seconds = 0;
  // Optional rather than 0 by default, because 0 is a seed like another: a seed command is sent
  // only when --seed was typed.
  std::optional<unsigned long long> seed;
};

void Help() {
  std::cout << "machine commands (the word \"machine\" may lead):\n"
               "  load B GRAMS | place vessel|dyebox [GRAMS] | remove vessel|dyebox\n"
               "  pour GRAMS RATE | transfer GRAMS RATE [loss GRAMS]\n"
               "  flow C G_PER_S | scatter C FRACTION | delay C SECONDS | drip C GRAMS|auto\n"
               "  drift C AMPLITUDE [PERIOD_H [PHASE_H]] | seed N\n"
               "  noise B GRAMS | unstable B on|off | settle B SECONDS | stop on|off\n"
               "  axis A running|state|position VALUE | register R VALUE|auto\n"
               "  fault none|silent|late MS|short N|corrupt|badsum|noise [N]|vanish\n"
               "  state (the machine as JSON) | help | quit\n";
}

// One console line; false when it asks to end.
bool ConsoleLine(sim::PtyMachine& m, const std::string& line) {
  std::vector<std::string> w = sim::CommandWords(line);
  // Blank lines and lines whose first word starts with # get no reply at all, not even "ok", so a
  // commented command list can be piped in.
  if (w.empty() || w[0][0] == '#') return true;
  if (w[0] == "quit" || w[0] == "exit") return false;
  if (w[0] == "help") {
    Help();
  } else if (w[0] == "state") {
    std::cout << m.StateJson() << '\n';
  } else if (w[0] == "device") {
    std::cout << m.DevicePath() << " -> " << m.SlavePath() << '\n';
  } else {
    // Every other word goes to the machine itself. A refused command prints its error and the
    // console stays open, whereas the same refusal among the start-up commands ends the program.
    std::string error;
    if (m.Command(w, error))
      std::cout << "ok\n";
    else
      std::cout << "error: " << error << '\n';
  }
  // Standard output is block-buffered on a pipe, so without this a program driving the console
  // would wait for its reply.
  std::cout.flush();
  return true;
}

int RunSim(const SimArgs& a, const Context& ctx) {
  std::vector<std::vector<std::string>> setup;
  std::string error;
  // The options are turned into commands before anything is started, so a malformed one exits with
  // code 2 and no device has been made.
  if (!sim::SetupCommands(a.setup, setup, error)) {
    std::cerr << "dyeprep sim: " << error << '\n';
    return 2;
  }
  // The seed first, so that every stream starts from it.
  if (a.seed) setup.insert(setup.begin(), {"seed", std::to_string(*a.seed)});

  sim::PtyOptions opts;
  opts.link = a.link;
  opts.trace = ctx.trace;
  auto machine = sim::StartPtyMachine(error, opts);
  if (!machine) {
    std::cerr << "dyeprep sim: cannot start the simulated machine: " << error << '\n';
    return 2;
  }
  // The set-up runs before the device path is printed: whoever waits for that first line finds the
  // machine already in the state the options ask for.
  for (const auto& cmd : setup) {
    if (!machine->Command(cmd, error)) {
      std::cerr << "dyeprep sim: " << error << '\n';
      return 2;
    }
  }

  struct sigaction sa {};
  sa.sa_handler = OnSimSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // Writing to a pipe whose reader has gone then fails as an ordinary error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // The bare path is the first thing on standard output, and endl flushes it so that a waiting
  // script gets it at once. The explanations go to standard error and leave that line easy to read
  // by program.
  std::cout << machine->DevicePath() << std::endl;
  std::cerr << "simulated machine on " << machine->DevicePath() << " (pseudo-terminal "
            << machine->SlavePath() << ")\nfor the program: DYEPREP_SERIAL_DEVICES=" << a.port
            << "=" << machine->DevicePath()
            << "\ntype machine commands (help lists them); Ctrl-C ends\n";

  using Steady = std::chrono::steady_clock;
  // A steady clock, so that setting the system's time neither shortens nor lengthens --seconds.
  const auto began = Steady::now();
  bool console = true;
  std::string pending;
  while (!gSimInterrupted) {
    double elapsed = std::chrono::duration<double>(Steady::now() - began).count();
    if (a.seconds > 0 && elapsed >= a.seconds) break;
    // The wait is at most 200 ms, which bounds the delay when a signal arrives just before poll.
    // Near the end it shrinks to what is left, rounded up by the 1: with --seconds 5 and 4.9375 s
    // gone, 62.5 ms is cut to 62 and becomes 63, so the loop does not spin through the last
    // fraction.
    int waitMs = 200;
    if (a.seconds > 0)
      waitMs = std::max(1, std::min(waitMs, static_cast<int>((a.seconds - elapsed) * 1000) + 1));
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (!console || poll(&in, 1, waitMs) <= 0) {
      // Once input has ended, polling it would return immediately each time and use a whole
      // processor. A poll on no descriptors is a plain sleep that a signal still interrupts.
      if (!console) poll(nullptr, 0, waitMs);
      continue;
    }
    char buf[512];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {  // end of input: the machine runs on by itself
      console = false;
      continue;
    }
    pending.append(buf, static_cast<size_t>(n));
    // A read can end in the middle of a line or bring several. After "state\nqu" the first command
    // runs and "qu" stays in pending until the next read completes it.
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!ConsoleLine(*machine, line)) gSimInterrupted = 1;
    }
  }
  return 0;
}

}  // namespace

void AddSimCommands(CLI::App& app, Context& ctx) {
  // CLI11 keeps references to these fields and parses into them after this function has returned;
  // the callback's copy of the pointer keeps them alive until then.
  auto args = std::make_shared<SimArgs>();
  auto* sim = app.add_subcommand("sim",
                                 "the simulated machine on a pseudo-terminal: prints the device to "
                                 "open, then takes machine commands");
  sim->add_option("--port", args->port,
                  "the program's port number for it (shown in the device mapping)")
      ->check(CLI::Range(1, 255))
      ->type_name("N");
  sim->add_option("--flow", args->setup.flows,
                  "flow of a water valve, C=G_PER_S (defaults 11=10, 12=10, 13=1)")
      ->type_name("C=G");
  sim->add_option("--scatter", args->setup.scatters,
                  "per-shot scatter of a valve's flow, C=FRACTION")
      ->type_name("C=F");
  sim->add_option("--noise", args->setup.noises, "noise of a balance's reading, B=GRAMS")
      ->type_name("B=G");
  sim->add_option("--seed", args->seed,
                  "start every random stream of the machine (scatter, noise) from N")
      ->type_name("N");
  sim->add_option("--do", args->setup.commands,
                  "a machine command to run at the start, e.g. \"place vessel 250\"")
      ->type_name("COMMAND");
  sim->add_option("--link", args->link,
                  "make the device link here (default: in a private temporary folder)")
      ->type_name("PATH");
  sim->add_option("--seconds", args->seconds,
                  "end after N seconds (default: run until interrupted)")
      ->type_name("N");
  sim->callback([&ctx, args] { ctx.exitCode = RunSim(*args, ctx); });
}

}  // namespace dp::cli
