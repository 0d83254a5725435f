// What the standalone simulated machine is told before it starts and on its
// console: the options of `dyeprep sim` (--flow C=G, --scatter C=F,
// --noise B=G, --do "COMMAND") as the machine commands they stand for, and a
// console line as the words of one machine command.
#pragma once

#include <string>
#include <vector>

namespace dp::sim {

struct SetupOptions {
  std::vector<std::string> flows, scatters, noises, commands;
};

// The machine commands of the options, in the order flows, scatters, noises,
// then the --do commands. False, with error naming the option, for a pair
// that is not N=VALUE; the commands themselves are checked by the machine.
bool SetupCommands(const SetupOptions& options, std::vector<std::vector<std::string>>& out,
                   std::string& error);

// The blank-separated words of a line, a leading "machine" dropped.
std::vector<std::string> CommandWords(const std::string& line);

}  // namespace dp::sim
