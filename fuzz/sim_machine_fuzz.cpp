// Fuzz target of what the simulated machine is told: the options of the
// standalone simulator, its console's machine commands (faults among them)
// and request frames, one a line, a tenth of a second apart:
//   --flow|--scatter|--noise N=VALUE, --do COMMAND   an option of `dyeprep sim`
//   >BODY                                           a request, framed with its checksum
//   \x02...                                         a frame as it stands
//   anything else                                   a console line
// Any line is taken or refused with a message; a taken fault reads back from
// its own text; every reply is a well-formed frame answering the request
// (its command, and for a read the items asked for), and goes out on the
// line as the fault plans it; the operator-hands panel can always be shown.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/faults.h"
#include "sim/frame_text.h"
#include "sim/machine.h"
#include "sim/setup_commands.h"

namespace {

using namespace dp::sim;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A fault the machine took reads back from its own text.
void CheckFaultText(const Fault& f) {
  std::vector<std::string> words;
  std::istringstream in(f.Text());
  for (std::string w; in >> w;) words.push_back(w);
  Fault again;
  std::string error;
  Check(ParseFault(words, again, error));
  Check(again.kind == f.kind && again.Text() == f.Text());
}

void RunCommand(Machine& m, const std::vector<std::string>& words, double t) {
  if (words.empty()) return;
  std::string error;
  const bool taken = m.Command(words, error, t);
  Check(taken || !error.empty());
  if (words[0] == "fault") {
    Fault parsed;
    std::string parseError;
    const bool parses =
        ParseFault(std::vector<std::string>(words.begin() + 1, words.end()), parsed, parseError);
    Check(parses == taken);
    if (taken) {
      Check(m.CurrentFault().Text() == parsed.Text());
      CheckFaultText(parsed);
    }
  }
}

void RunOption(Machine& m, const std::string& line, double t) {
  const size_t blank = line.find(' ');
  const std::string name = line.substr(0, blank);
  const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
  SetupOptions o;
  if (name == "--flow")
    o.flows.push_back(value);
  else if (name == "--scatter")
    o.scatters.push_back(value);
  else if (name == "--noise")
    o.noises.push_back(value);
  else if (name == "--do")
    o.commands.push_back(value);
  else
    return;
  std::vector<std::vector<std::string>> commands;
  std::string error;
  if (!SetupCommands(o, commands, error)) {
    Check(!error.empty() && commands.empty());
    return;
  }
  Check(commands.size() <= 1);
  for (const auto& c : commands) RunCommand(m, c, t);
}

void RunFrame(Machine& m, const std::string& frame, double t) {
  const Fault fault = m.CurrentFault();
  const auto reply = m.HandleFrame(frame, t);
  if (!reply) return;
  std::string body, replyBody;
  Check(SplitFrame(frame, body) == FrameCheck::Ok);
  Check(SplitFrame(*reply, replyBody) == FrameCheck::Ok);
  const Request r = ParseRequest(body);
  Check(replyBody.size() >= 6 && replyBody.compare(0, 2, "00") == 0);
  Check(replyBody.compare(2, 2, r.command) == 0 || r.command.size() != 2);
  if (replyBody.compare(4, 2, kStatusOk) == 0) {
    Check(r.status == kStatusOk);
    const size_t items = r.command == "51" ? static_cast<size_t>(r.count) : 0;
    Check(replyBody.size() == 6 + 8 * items);
    for (size_t i = 0; i < items; ++i)
      Check(ItemValue(std::string_view(replyBody).substr(6 + 8 * i, 8)).has_value());
    if (r.command == "61" && !r.items.empty()) Check(m.LastWrite(r.reg) == r.items.front());
  }
  const Transmission out = PlanReply(fault, *reply);
  Check(std::isfinite(out.delay) && out.delay >= 0);
  Check(out.noise.size() <= static_cast<size_t>(kMostNoiseChars));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine m;
  double t = 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    t += 0.1;
    if (line.rfind("--", 0) == 0)
      RunOption(m, line, t);
    else if (!line.empty() && line[0] == '>')
      RunFrame(m, std::string(1, kStx) + line.substr(1) + kEtx + SumText(line.substr(1)), t);
    else if (!line.empty() && line[0] == kStx)
      RunFrame(m, line, t);
    else
      RunCommand(m, CommandWords(line), t);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  m.AdvanceTo(t + 1);
  Check(!m.PanelJson(t + 1).empty());
  return 0;
}
