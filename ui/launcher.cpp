// Starting external programs without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "core/paths.h"
#include "ui/launcher.h"

// Turns a command line into a started process: the text is split into words, the first word is
// mapped to a host path, and the rest go as arguments to the installed launcher. The default
// launcher spawns the process and remembers its pid, so that a later start can collect it once it
// has ended.
extern char** environ;

namespace dp::ui {

namespace {

class PosixLauncher final : public ProgramLauncher {
 public:
  LaunchResult Start(const std::string& program, const std::vector<std::string>& args) override {
    ReapFinished();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) return {false, "cannot start " + program + ": " + std::strerror(rc)};
    children_.push_back(pid);
    return {true, ""};
  }

 private:
  // Collects programs that have ended, so none is left as a zombie; the
  // program never waits for them otherwise.
  void ReapFinished() {
    std::vector<pid_t> running;
    // waitpid gives 0 only while the child still runs; ended children and errors drop out of the
    // list.
    for (pid_t p : children_)
      if (waitpid(p, nullptr, WNOHANG) == 0) running.push_back(p);
    children_ = running;
  }
  std::vector<pid_t> children_;
};

PosixLauncher gPosix;
ProgramLauncher* gLauncher = &gPosix;
std::string gLast;

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuote = false, any = false;
  for (char ch : line) {
    if (ch == '"') {
      inQuote = !inQuote;
      // A quote alone begins a word, so a "b c" "" gives three words, the last one empty.
      any = true;
    } else if ((ch == ' ' || ch == '\t') && !inQuote) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

void SetProgramLauncher(ProgramLauncher* l) { gLauncher = l ? l : &gPosix; }

LaunchResult StartProgram(const std::string& commandLine) {
  // Kept before any check, so a refused line is recorded too.
  gLast = commandLine;
  auto words = SplitCommandLine(commandLine);
  if (words.empty()) return {false, "empty command line"};
  auto mapped = MapPath(words[0]);
  if (!mapped) return {false, "program path refused: " + words[0]};
  std::vector<std::string> args(words.begin() + 1, words.end());
  return gLauncher->Start(mapped->string(), args);
}

const std::string& LastStartedCommandLine() { return gLast; }

}  // namespace dp::ui
