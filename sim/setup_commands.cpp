// The options and console lines of the standalone simulated machine as
// machine commands.
#include <sstream>

#include "sim/setup_commands.h"

namespace dp::sim {

namespace {

// "C=G" given to --flow and its kind -> the machine command "flow C G".
bool PairCommand(const std::string& verb, const std::string& pair, std::vector<std::string>& out,
                 std::string& error) {
  auto eq = pair.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size()) {
    error = "--" + verb + " " + pair + ": expected N=VALUE";
    return false;
  }
  out = {verb, pair.substr(0, eq), pair.substr(eq + 1)};
  return true;
}

}  // namespace

std::vector<std::string> CommandWords(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  if (!w.empty() && w[0] == "machine") w.erase(w.begin());
  return w;
}

bool SetupCommands(const SetupOptions& options, std::vector<std::vector<std::string>>& out,
                   std::string& error) {
  auto pairs = [&](const char* verb, const std::vector<std::string>& list) {
    for (const std::string& p : list) {
      std::vector<std::string> cmd;
      if (!PairCommand(verb, p, cmd, error)) return false;
      out.push_back(cmd);
    }
    return true;
  };
  if (!pairs("flow", options.flows) || !pairs("scatter", options.scatters) ||
      !pairs("noise", options.noises))
    return false;
  for (const std::string& c : options.commands) {
    std::vector<std::string> w = CommandWords(c);
    if (!w.empty()) out.push_back(w);
  }
  return true;
}

}  // namespace dp::sim
