// Fuzz target of the scenario lines that name a window's view: every line the
// command grammar refuses is tried as a view expectation, as the runner reads
// a scenario file. Any line is refused, parsed or left to the caller's own
// message; a parsed one is a view expectation whose target written back out
// parses to the same target, and a wait's seconds are a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "script/command.h"
#include "script/tokens.h"
#include "script/view_expect.h"

namespace {

using namespace dp::script;

void Check(bool ok) {
  if (!ok) std::abort();
}

// "expect TARGET == 0" with the target as the parsed command names it reads
// back to that target.
void CheckTargetRoundTrip(const ViewRef& v) {
  const std::string text = v.Text();
  std::vector<Token> tokens;
  std::string error;
  Check(SplitLine("expect " + text + " == 0", tokens, error));
  Command again;
  Check(ParseViewCommand(tokens, again, error) == ViewParse::Parsed);
  Check(again.expect.view.Text() == text);
}

void ParseLine(std::string_view line) {
  std::vector<Token> tokens;
  std::string error;
  if (!SplitLine(line, tokens, error) || tokens.empty()) return;
  Command c;
  if (ParseCommand(tokens, c, error)) return;
  std::string viewError;
  switch (ParseViewCommand(tokens, c, viewError)) {
    case ViewParse::NotMine: break;
    case ViewParse::Malformed: Check(!viewError.empty()); break;
    case ViewParse::Parsed:
      Check(c.kind == Command::Kind::Expect || c.kind == Command::Kind::WaitUntil);
      Check(c.expect.kind == Expectation::Kind::View);
      Check(!c.expect.view.prop.empty());
      if (c.expect.view.prop == "box")
        Check(c.expect.view.boxColour >= 0 && c.expect.view.boxColour <= 15);
      if (c.kind == Command::Kind::WaitUntil) Check(std::isfinite(c.seconds) && c.seconds >= 0);
      CheckTargetRoundTrip(c.expect.view);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    ParseLine(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
