// Service commands on the access codes: a new code for the settings or a
// balance window (stored as a salted hash in the program's settings file),
// checking a code, and allowing or forbidding the label shortcuts. Codes are
// read from standard input (not echoed on a terminal) and never printed; the
// settings file keeps its other keys, and its comments where it can.
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "store/access_code.h"
#include "store/access_settings_file.h"
#include "store/app_settings.h"
#include "store/data_folders.h"

namespace dp::cli {

namespace {

struct CodeName {
  const char* name;  // the key in [access] and the command's word
  store::AccessCode which;
};

constexpr CodeName kCodes[] = {
    {"settings", store::AccessCode::Settings},
    {"balance_calibration", store::AccessCode::BalanceCalibration},
    {"balance_coefficients", store::AccessCode::BalanceCoefficients},
};

store::AccessCode CodeOf(const std::string& name) {
  for (const CodeName& c : kCodes)
    if (name == c.name) return c.which;
  return store::AccessCode::Settings;
}

// A code in memory is wiped when it is no longer needed.
struct Secret {
  std::string text;
  ~Secret() {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
  }
};

// One line from standard input; on a terminal with a prompt and without echo.
bool ReadCode(const char* prompt, Secret& out) {
  const bool tty = ::isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (tty) {
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios quiet = saved;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
  }
  bool got = static_cast<bool>(std::getline(std::cin, out.text));
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
  }
  if (!out.text.empty() && out.text.back() == '\r') out.text.pop_back();
  return got;
}

int Refuse(const std::string& message, int code = 2) {
  std::fprintf(stderr, "dyeprep: %s\n", message.c_str());
  return code;
}

// A code the code boxes can take: not empty, no blanks around it (the boxes
// are compared trimmed as well as untrimmed) and no control characters.
std::optional<std::string> CodeProblem(const std::string& code) {
  if (code.empty()) return "an empty code is never accepted";
  if (code.front() == ' ' || code.back() == ' ') return "a code cannot start or end with a blank";
  for (unsigned char c : code)
    if (c < 0x20 || c == 0x7F) return "a code cannot hold control characters";
  return std::nullopt;
}

// Installs the roots and the data folders the settings file lives in.
void Begin(const Context& ctx) {
  ctx.ApplyRoots();
  CreateDataFolders();
}

int SetCode(const Context& ctx, const std::string& name) {
  const store::AccessCode which = CodeOf(name);
  Secret code, again;
  if (!ReadCode(("New " + name + " code: ").c_str(), code))
    return Refuse("no code on standard input");
  if (auto problem = CodeProblem(code.text)) return Refuse(*problem + "; nothing was changed");
  if (::isatty(STDIN_FILENO) == 1) {
    if (!ReadCode("The same code again: ", again) || again.text != code.text)
      return Refuse("the two codes differ; nothing was changed");
  }
  const std::string hash = store::HashAccessCode(code.text);
  if (!store::LooksLikeCodeHash(hash))
    return Refuse("the code could not be hashed; nothing was changed", 1);
  Begin(ctx);
  std::string error;
  if (!store::StoreAccessCodeHash(name, hash, error)) return Refuse(error, 1);
  // What the program will read back must accept the new code.
  store::LoadAppSettings();
  if (!store::IsAccessCode(which, code.text))
    return Refuse(
        "the settings file was written, but the program does not take the new code from it", 1);
  store::ForgetAccessChecks();
  std::printf("the %s code is changed\n", name.c_str());
  return 0;
}

int CheckCode(const Context& ctx, const std::string& name) {
  Secret code;
  if (!ReadCode(("Code for " + name + ": ").c_str(), code))
    return Refuse("no code on standard input");
  ctx.InstallRoots();  // a check only reads
  store::LoadAppSettings();
  const bool ok = store::IsAccessCode(CodeOf(name), code.text);
  store::ForgetAccessChecks();
  std::printf(ok ? "the code is accepted\n" : "the code is not accepted\n");
  return ok ? 0 : 1;
}

int SetShortcuts(const Context& ctx, const std::string& state) {
  const bool on = state == "on";
  Begin(ctx);
  std::string error;
  if (!store::StoreAccessShortcuts(on, error)) return Refuse(error, 1);
  std::printf("the code shortcuts are %s\n", on ? "allowed" : "not allowed");
  return 0;
}

}  // namespace

void AddAccessCommands(CLI::App& app, Context& ctx) {
  auto* access = app.add_subcommand(
      "access", std::string("access codes and code shortcuts in ") + store::kAppSettingsPath +
                    " (codes are read from standard input and stored as salted hashes)");
  access->require_subcommand(1);
  auto name = std::make_shared<std::string>();
  auto state = std::make_shared<std::string>();
  const CLI::IsMember names({"settings", "balance_calibration", "balance_coefficients"});

  auto* set =
      access->add_subcommand("set", "store a new code, read as one line from standard input");
  set->add_option("NAME", *name, "settings | balance_calibration | balance_coefficients")
      ->required()
      ->check(names);
  set->callback([&ctx, name] { ctx.exitCode = SetCode(ctx, *name); });

  auto* check = access->add_subcommand(
      "check", "exit 0 when the code on standard input is accepted, 1 if not");
  check->add_option("NAME", *name, "settings | balance_calibration | balance_coefficients")
      ->required()
      ->check(names);
  check->callback([&ctx, name] { ctx.exitCode = CheckCode(ctx, *name); });

  auto* shortcuts = access->add_subcommand(
      "shortcuts", "allow (on) or forbid (off) the labels that unlock without the code");
  shortcuts->add_option("STATE", *state, "on | off")
      ->required()
      ->check(CLI::IsMember({"on", "off"}));
  shortcuts->callback([&ctx, state] { ctx.exitCode = SetShortcuts(ctx, *state); });
}

}  // namespace dp::cli
