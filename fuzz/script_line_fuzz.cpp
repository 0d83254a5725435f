// Fuzz target of the scenario reader: every line of the input is split into
// words and parsed as a command, as the runner reads a scenario file. Any
// text is either refused with a message or parsed; a quoted word read back
// from its own quoting is the same text, and a parsed command keeps its
// line's numbers inside the ranges the runner relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "script/command.h"
#include "script/tokens.h"

namespace {

using namespace dp::script;

void Check(bool ok) {
  if (!ok) std::abort();
}

// A word written back with Quote splits into that one quoted word again.
void CheckQuoteRoundTrip(const Token& t) {
  if (t.text.find('\n') != std::string::npos) return;  // a line never holds one
  std::vector<Token> again;
  std::string error;
  Check(SplitLine(Quote(t.text), again, error));
  Check(again.size() == 1 && again[0].quoted && again[0].text == t.text);
}

void CheckCommand(const Command& c) {
  Check(c.count >= 0);
  Check(c.bytes >= 0 && c.bytes <= kMaxScenarioFileBytes);
  Check(c.seconds >= 0);
}

void ParseLine(std::string_view line) {
  std::vector<Token> tokens;
  std::string error;
  if (!SplitLine(line, tokens, error)) {
    Check(!error.empty());
    return;
  }
  for (const Token& t : tokens) {
    Check(t.quoted || !t.text.empty());
    if (t.quoted) CheckQuoteRoundTrip(t);
  }
  if (tokens.empty()) return;
  Command command;
  error.clear();
  if (ParseCommand(tokens, command, error))
    CheckCommand(command);
  else
    Check(!error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    ParseLine(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
