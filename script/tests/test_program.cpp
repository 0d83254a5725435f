// The runner tests' own program.
#include <gtest/gtest.h>

#include "core/registry.h"
#include "script/tests/test_program.h"
#include "ui/event_loop.h"
#include "ui/launcher.h"
#include "ui/msgbox.h"

namespace dp::script::test {

namespace {

// Builds three small forms from text descriptions and lets scenarios observe them through
// module-level variables registered by name. The TestProgram constructor clears and registers the
// variables; the start hook later creates the forms, and their event handlers leave traces in the
// variables and captions. The machine hook supplies a fake that records its commands. Both hooks
// capture the TestProgram, so it must outlive the runner that holds them. The variables and the
// registry are global, so only one TestProgram should exist at a time.
const char* kMainDesc = R"(
[form]
caption = "Test main"
width = 9000
height = 6000

[[control]]
kind = "label"
name = "Label1"
index = 0
count = 3
left = 100
top = 100
width = 1000
dx = 1200
captions = ["one", "two", "three"]

[[control]]
kind = "label"
name = "Status"
left = 100
top = 600
caption = "0"

[[control]]
kind = "textbox"
name = "Text1"
index = 0
count = 2
left = 100
top = 1000
dx = 1500
maxlength = 5

[[control]]
kind = "button"
name = "Command1"
index = 0
count = 5
left = 100
top = 2000
dx = 1300
captions = ["Go", "Ask", "Dialog", "Launch", "Off"]

[[control]]
kind = "timer"
name = "Timer1"
interval = 100

[[control]]
kind = "label"
name = "Ghost"
left = 100
top = 3000
caption = "unseen"
visible = false
)";

const char* kDialogDesc = R"(
[form]
caption = "Dialog"
[[control]]
kind = "button"
name = "OK"
caption = "OK"
)";

// This form is loaded but not shown at start, which gives scenarios a form that exists without
// being visible.
const char* kHiddenDesc = R"(
[form]
caption = "Hidden"
[[control]]
kind = "label"
name = "Info"
caption = "hidden info"
)";

// Module-level variables of the test program.
int16_t gCount = 0;
float gTable[10] = {};
int16_t gMode = 0;
std::string gName;
int16_t gLastKeyDown = 0, gLastKeyPress = 0, gKeyPresses = 0;
// Grows by "+Id" for each control that gets the focus and "-Id" for each that loses it, so the
// order of focus changes can be compared as one text.
std::string gFocusLog;
int32_t gTicks = 0;

class MainForm final : public ui::Form {
 public:
  MainForm(const ui::FormDesc& d, ui::Form& dialog) : Form("TestMain", d), dialog_(dialog) {}

 protected:
  // Disables the button captioned "Off", so that scenarios have a disabled control to meet.
  void OnLoad() override { (*this)("Command1", 4).SetEnabled(false); }
  void OnClick(ui::Control& c) override {
    // The index alone does not identify a button, since Label1 and Text1 are arrays with the same
    // low indexes.
    if (c.Name() != "Command1") return;
    switch (c.Index()) {
      case 0:
        ++gCount;
        (*this)("Label1", 0).SetCaption("clicked " + std::to_string(gCount));
        (*this)("Label1", 0).SetBackColor(12);
        break;
      case 1:
        (*this)("Label1", 1)
            .SetCaption(ui::MsgBox("Really?", ui::MsgButtons::YesNo) == ui::MsgResult::Yes ? "yes"
                                                                                           : "no");
        break;
      // Shown modally; a click on the dialog's button hides it again.
      case 2: dialog_.Show(true); break;
      case 3: ui::StartProgram("c:\\kortexe\\qxkort.exe P"); break;
      default: break;
    }
  }
  void OnGotFocus(ui::Control& c) override { gFocusLog += "+" + c.Id(); }
  void OnLostFocus(ui::Control& c) override { gFocusLog += "-" + c.Id(); }
  void OnKeyDown(ui::Control&, int& key) override { gLastKeyDown = static_cast<int16_t>(key); }
  // The key is recorded and counted before the rule below clears it, so a refused 'x' still shows
  // in LastKeyPress and KeyPresses.
  void OnKeyPress(ui::Control&, int& key) override {
    gLastKeyPress = static_cast<int16_t>(key);
    ++gKeyPresses;
    if (key == 'x') key = 0;  // the box's own rule: no x
  }
  void OnTimer(ui::Control&) override {
    ++gTicks;
    (*this)("Status").SetCaption(std::to_string(gTicks));
  }
  // Only a close by the user asks the question. Yes ends the program, and any other answer cancels
  // the close.
  void OnQueryUnload(bool& cancel, bool fromUser) override {
    if (!fromUser) return;
    if (ui::MsgBox(" <<Warning>> Stop running?", ui::MsgButtons::YesNo) == ui::MsgResult::Yes)
      ui::Desktop::Get().EndProgram();
    else
      cancel = true;
  }

 private:
  // Not owned: the dialog must be created before this form and destroyed after it.
  ui::Form& dialog_;
};

class DialogForm final : public ui::Form {
 public:
  explicit DialogForm(const ui::FormDesc& d) : Form("TestDialog", d) {}

 protected:
  void OnClick(ui::Control&) override { Hide(); }
};

// Parses a description once per name and returns the stored one afterwards. The text is ignored on
// later calls, so a name must always go with the same text. References stay valid because a
// std::map does not move its entries.
const ui::FormDesc& Desc(const char* text, const char* name) {
  static std::map<std::string, ui::FormDesc> descs;
  auto it = descs.find(name);
  if (it == descs.end()) it = descs.emplace(name, ui::ParseFormDesc(text, name)).first;
  return it->second;
}

}  // namespace

// Every command is logged first, including one that is then refused. `write 5 120` appends 120 to
// the values of register 5, while `load` is accepted without any effect.
bool FakeMachine::Command(const std::vector<std::string>& words, std::string& error) {
  if (log) log->push_back(words);
  if (words.size() == 3 && words[0] == "write") {
    writes[std::stoi(words[1])].push_back(std::stoi(words[2]));
    return true;
  }
  if (words[0] == "load") return true;
  error = "unknown machine command \"" + words[0] + "\"";
  return false;
}

// Empty when the register was never written, which keeps that case apart from a written 0.
std::optional<int32_t> FakeMachine::LastWrite(int reg) const {
  auto it = writes.find(reg);
  if (it == writes.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

int FakeMachine::WriteCount(int reg) const {
  auto it = writes.find(reg);
  return it == writes.end() ? 0 : static_cast<int>(it->second.size());
}

// The variables outlive each program, so they are cleared here or one test would see the counts of
// the test before it.
TestProgram::TestProgram() {
  gCount = gMode = 0;
  gLastKeyDown = gLastKeyPress = gKeyPresses = 0;
  gTicks = 0;
  gName.clear();
  gFocusLog.clear();
  for (float& f : gTable) f = 0;
  Registry& r = Registry::Global();
  r.Scalar("TestCount", gCount);
  r.Array("TestTable", gTable);
  r.Scalar("TestMain.Mode", gMode);
  r.Scalar("TestMain.Name", gName);
  r.Scalar("TestMain.LastKeyDown", gLastKeyDown);
  r.Scalar("TestMain.LastKeyPress", gLastKeyPress);
  r.Scalar("TestMain.KeyPresses", gKeyPresses);
  r.Scalar("TestMain.FocusLog", gFocusLog);
  r.Scalar("TestMain.Ticks", gTicks);
}

TestProgram::~TestProgram() {
  // The main form goes first because it refers to the dialog. Left to the members' reverse order
  // of declaration, the dialog would be destroyed before it.
  main_.reset();
  dialog_.reset();
  hidden_.reset();
  // Must list the same names as the constructor registers; a name missed here would stay in the
  // global registry.
  for (const char* n :
       {"TestCount", "TestTable", "TestMain.Mode", "TestMain.Name", "TestMain.LastKeyDown",
        "TestMain.LastKeyPress", "TestMain.KeyPresses", "TestMain.FocusLog", "TestMain.Ticks"})
    Registry::Global().Remove(n);
}

ProgramHooks TestProgram::Hooks() {
  ProgramHooks h;
  h.start = [this] {
    // Created before the main form, whose constructor takes a reference to it.
    dialog_ = std::make_unique<DialogForm>(Desc(kDialogDesc, "dialog"));
    hidden_ = std::make_unique<ui::Form>("TestHidden", Desc(kHiddenDesc, "hidden"));
    main_ = std::make_unique<MainForm>(Desc(kMainDesc, "main"), *dialog_);
    hidden_->Load();
    main_->Show();
  };
  h.machine = [this]() -> std::unique_ptr<sim::MachineControl> {
    auto m = std::make_unique<FakeMachine>();
    // The log belongs to the TestProgram, so a test can still read it after the runner has
    // destroyed the machine.
    m->log = &machineLog;
    return m;
  };
  return h;
}

namespace {
class CollectingReporter final : public Reporter {
 public:
  explicit CollectingReporter(std::string& out) : out_(out) {}
  void Line(const std::string& text) override { out_ += text + "\n"; }

 private:
  std::string& out_;
};
}  // namespace

Counts RunScenario(TestProgram& program, const std::string& text, std::string& out,
                   const RunSettings& settings) {
  CollectingReporter rep(out);
  RunSettings s = settings;
  // Without a root of their own, scenarios share one folder under the temporary directory, which
  // is not emptied here.
  if (s.root.empty()) s.root = std::filesystem::path(::testing::TempDir()) / "script-tests-root";
  ScenarioRunner runner(program.Hooks(), s, rep);
  return runner.RunText(text, "t.scn", "");
}

}  // namespace dp::script::test
