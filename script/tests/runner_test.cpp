// The runner in this process against the tests' own program: every command,
// the counting, and the report of failures and bad input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "script/runner.h"
#include "script/tests/test_program.h"
#include "ui/screenshot.h"

namespace dp::script {
namespace {

using test::RunScenario;
using test::TestProgram;

// One row of a table for RunTable. The counts must match exactly, while output lists fragments
// that may appear in any order, and an empty list checks the counts alone.
struct Case {
  const char* name;
  const char* scenario;
  int passed;
  int failed;
  std::vector<const char*> output;  // fragments the output must contain
};

class Runner : public ::testing::Test {
 protected:
  TestProgram program;
  std::string out;
  // Runs against the fixture's own program, so a test can look at program afterwards, for instance
  // at its machineLog. RunTable does not use this program. The scenario text is reported under the
  // name t.scn.
  Counts Run(const std::string& text, const RunSettings& s = {}) {
    return RunScenario(program, text, out, s);
  }
};

// Each row gets a new program and an empty output, so rows do not depend on their order or on what
// an earlier one changed. The full output is printed with a mismatch, because a wrong count alone
// does not tell which line caused it. The view tests further down use this function too.
void RunTable(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    TestProgram program;
    std::string out;
    Counts n = RunScenario(program, c.scenario, out);
    EXPECT_EQ(n.passed, c.passed) << c.name << "\n" << out;
    EXPECT_EQ(n.failed, c.failed) << c.name << "\n" << out;
    for (const char* f : c.output)
      EXPECT_NE(out.find(f), std::string::npos) << c.name << ": no \"" << f << "\" in\n" << out;
  }
}

// The timer interval is 100 ms. Waiting 0.35 s gives ticks at 0.1, 0.2 and 0.3 s, so 3, and 600 s
// more makes 600.35 s and 6003 ticks. A wait until ends at the step where its condition first
// holds, here at tick 5, half a second into the one allowed. With a limit of 0 it still passes if
// the condition holds at once. When the limit runs out it counts as one failure, showing the 10
// ticks reached in 1 s.
TEST_F(Runner, CommandsAndExpectations) {
  // Quoting matters in the variable rows. Mode takes 2.5 but holds 2, which equals the number 2
  // and not the text "2.0", while 2.675 matches both ways because its text is the same. The
  // difference between 2.675 and 2.67501 is about 4e-6 of the value, well inside the ~= allowance.
  // Disabled and invisible controls can still be read by an expectation, although input to them is
  // refused.
  RunTable({
      {"forms after start",
       "start\n"
       "expect form TestMain shown\n"
       "expect form TestMain loaded\n"
       "expect form TestHidden hidden\n"
       "expect form TestDialog unloaded\n"
       "expect program running\n",
       5,
       0,
       {}},
      {"click, caption, colours, variables",
       "start\n"
       "click TestMain.Command1(0)\n"
       "expect TestMain.Label1(0).caption == \"clicked 1\"\n"
       "expect TestMain.Label1(0).backcolor == 12\n"
       "expect TestMain.Label1(0).backcolor == #FF0000\n"
       "expect TestMain.Label1(1).backcolor != 12\n"
       "expect var TestCount == 1\n"
       "expect TestMain.Command1(4).enabled == false\n"
       "expect TestMain.Ghost.visible == 0\n",
       7,
       0,
       {}},
      {"a false expectation names its line, expected and actual",
       "start\n"
       "\n"
       "expect TestMain.Label1(2).caption == \"four\"  # wrong on purpose\n",
       0,
       1,
       {"t.scn:3: expected TestMain.Label1(2).caption == \"four\", actual \"three\""}},
      {"colour and switch failures show the actual value",
       "start\n"
       "expect TestMain.Label1(0).backcolor == 12\n"
       "expect TestMain.Command1(4).enabled == true\n",
       0,
       2,
       {"t.scn:2: expected TestMain.Label1(0).backcolor == 12, actual 7 (#C0C0C0)",
        "t.scn:3: expected TestMain.Command1(4).enabled == true, actual false"}},
      {"timers run on the virtual clock",
       "start\n"
       "wait 0.35\n"
       "expect TestMain.Status.caption == 3\n"
       "expect var TestMain.Ticks == 3\n"
       "wait 600\n"
       "expect var TestMain.Ticks == 6003\n",
       3,
       0,
       {}},
      {"wait until stops at the step it holds",
       "start\n"
       "wait until TestMain.Status.caption == 5 within 1\n"
       "expect var TestMain.Ticks == 5\n"
       "wait until var TestCount == 0 within 0\n",
       3,
       0,
       {}},
      {"wait until reports the last actual value",
       "start\n"
       "wait until var TestMain.Ticks >= 100 within 1\n",
       0,
       1,
       {"t.scn:2: expected var TestMain.Ticks >= 100 within 1 s, actual 10 (last value)"}},
      {"variables by name, set and compared",
       "set TestMain.Name \"Hello \\\"you\\\"\"\n"
       "expect var TestMain.Name == \"Hello \\\"you\\\"\"\n"
       "set TestTable(3) 2.675\n"
       "expect var TestTable(3) == 2.675\n"
       "expect var TestTable(3) == \"2.675\"\n"
       "expect var TestTable(3) ~= 2.67501\n"
       "set TestMain.Mode 2.5\n"
       "expect var TestMain.Mode == 2\n"
       "expect var TestMain.Mode == \"2.0\"\n",
       5,
       1,
       {"t.scn:9: expected var TestMain.Mode == \"2.0\", actual 2"}},
      {"launched programs are recorded, not started",
       "start\n"
       "click TestMain.Command1(3)\n"
       "expect launched == \"c:\\kortexe\\qxkort.exe P\"\n",
       1,
       0,
       {}},
      {"log and show",
       "start\n"
       "type TestMain.Text1(1) \"ab\"\n"
       "log \"step one\"\n"
       "show TestMain\n",
       0,
       0,
       {"step one\n", "TestMain \"Test main\"\n", "  one  two  three\n", "  []  [ab]\n",
        "  <Go>  <Ask>  <Dialog>"}},
  });
}

// A box without a usable answer does not stop the scenario: it counts as a failure, gets No, and
// the following lines run. An answer that does not fit the buttons is used up by that box, since
// otherwise it would be reported a second time as never used.
TEST_F(Runner, MessageBoxAnswers) {
  // Of three queued answers, two clicks use two, and the one left is a single failure at the line
  // that queued it. A standing answer serves whenever the queue is empty, even if it was given
  // before the queued one, and it is not reported as left over after use. In the last row, waiting
  // after the program has ended is accepted, but a click fails because the form is gone.
  RunTable({
      {"a queued answer",
       "start\n"
       "answer yes\n"
       "click TestMain.Command1(1)\n"
       "expect TestMain.Label1(1).caption == \"yes\"\n"
       "expect msgbox == \"Really?\"\n",
       2,
       0,
       {}},
      {"no answer queued: a failure naming the box, answered No",
       "start\n"
       "click TestMain.Command1(1)\n"
       "expect TestMain.Label1(1).caption == \"no\"\n",
       1,
       1,
       {"t.scn:2: message box with no answer queued: \"Really?\" (Yes/No; answered no)"}},
      {"an answer that does not fit the buttons",
       "start\n"
       "answer ok\n"
       "click TestMain.Command1(1)\n",
       0,
       1,
       {"t.scn:3: message box \"Really?\" has Yes/No buttons, but got the answer ok queued at line "
        "2; answered no"}},
      {"counted answers, and one left over",
       "start\n"
       "answer yes 3\n"
       "click TestMain.Command1(1)\n"
       "click TestMain.Command1(1)\n",
       0,
       1,
       {"t.scn:2: the answer yes queued here was never used (1 left)"}},
      {"queued answers go first, then the standing one",
       "start\n"
       "answer yes always\n"
       "answer no\n"
       "click TestMain.Command1(1)\n"
       "expect TestMain.Label1(1).caption == \"no\"\n"
       "click TestMain.Command1(1)\n"
       "expect TestMain.Label1(1).caption == \"yes\"\n"
       "click TestMain.Command1(1)\n"
       "expect TestMain.Label1(1).caption == \"yes\"\n",
       3,
       0,
       {}},
      {"closing the window asks; No keeps it, Yes ends the program",
       "start\n"
       "answer no\n"
       "close TestMain\n"
       "expect program running\n"
       "expect form TestMain shown\n"
       "answer yes\n"
       "close TestMain\n"
       "expect program ended\n"
       "expect form TestMain unloaded\n"
       "wait 5\n"
       "click TestMain.Command1(0)\n",
       4,
       1,
       {"t.scn:11: error: form TestMain is not loaded, so TestMain.Command1(0) does not exist"}},
  });
}

TEST_F(Runner, KeysTypingAndPasting) {
  // Typing nine characters gives nine key presses, although the form refuses x and the box stops
  // at five characters. Enter makes it ten, up adds none, and backspace makes it eleven. Setting
  // the text acts like pasting: it is cut to the same five characters, adds no key press and does
  // not move the focus. The focus log therefore shows Text1(0) gaining it through typing and
  // losing it only at the focus command.
  Counts n =
      Run("start\n"
          "type TestMain.Text1(0) \"12x345678\"\n"
          "expect TestMain.Text1(0).text == \"12345\"\n"  // x refused by the form, then the length
                                                          // limit
          "expect var TestMain.KeyPresses == 9\n"
          "key TestMain.Text1(0) enter\n"
          "expect var TestMain.LastKeyDown == 13\n"
          "expect var TestMain.LastKeyPress == 13\n"
          "key TestMain.Text1(0) up\n"
          "expect var TestMain.LastKeyDown == 38\n"
          "expect var TestMain.KeyPresses == 10\n"  // up has no key press
          "key TestMain.Text1(0) backspace\n"
          "expect TestMain.Text1(0).text == \"1234\"\n"
          "set TestMain.Text1(1).text \"pasted\"\n"
          "expect TestMain.Text1(1).text == \"paste\"\n"
          "expect var TestMain.KeyPresses == 11\n"
          "expect TestMain.Text1(0).focused == true\n"
          "focus TestMain.Text1(1)\n"
          "expect TestMain.Text1(1).focused == true\n"
          "expect TestMain.Text1(0).focused == false\n"
          "expect var TestMain.FocusLog == \"+Text1(0)-Text1(0)+Text1(1)\"\n");
  EXPECT_EQ(n.failed, 0) << out;
  EXPECT_EQ(n.passed, 13) << out;
}

TEST_F(Runner, InputTheOperatorCouldNotGive) {
  RunTable({
      {"unreachable controls",
       "start\n"
       "click TestMain.Command1(4)\n"
       "click TestMain.Ghost\n"
       "click TestMain.Timer1\n"
       "focus TestMain.Label1(0)\n"
       "click TestHidden.Info\n"
       "set TestMain.Command1(0).text \"x\"\n"
       "expect var TestCount == 0\n",
       1,
       6,
       {"t.scn:2: error: TestMain.Command1(4) is disabled",
        "t.scn:3: error: TestMain.Ghost is not visible",
        "t.scn:4: error: TestMain.Timer1 is a timer",
        "t.scn:5: error: TestMain.Label1(0) is a label, which cannot take the focus",
        "t.scn:6: error: form TestHidden is not shown",
        "t.scn:7: error: TestMain.Command1(0) is a button, not a text box"}},
      {"a modal form keeps input from the others",
       "start\n"
       "click TestMain.Command1(2)\n"
       "expect form TestDialog shown\n"
       "click TestMain.Command1(0)\n"
       "click TestDialog.OK\n"
       "click TestMain.Command1(0)\n"
       "expect var TestCount == 1\n",
       2,
       1,
       {"t.scn:4: error: form TestMain is behind the modal form TestDialog"}},
  });
}

// Names are looked up when their line runs, not when the file is read. A wrong name is therefore
// one failure at its line and the rest still runs, which is why the first row gets 13 failures
// from 13 lines. A badly formed line, in contrast, keeps the whole file from running.
TEST_F(Runner, BadNamesAreErrorsNamingTheLine) {
  RunTable({
      {"unknown names",
       "start\n"
       "click Nope.Command1(0)\n"
       "click TestMain.Nope(0)\n"
       "click TestMain.Label1(7)\n"
       "click TestMain.Label1\n"
       "click TestMain.Status(0)\n"
       "expect var Nope == 1\n"
       "expect var TestTable == 1\n"
       "expect var TestTable(10) == 0\n"
       "expect var TestCount(1) == 0\n"
       "set TestCount abc\n"
       "expect TestMain.Nope.caption == 1\n"
       "expect form Nope shown\n"
       "show Nope\n",
       0,
       13,
       {"t.scn:2: error: unknown form Nope (forms: ",
        "t.scn:3: error: form TestMain has no control Nope",
        "t.scn:4: error: TestMain.Label1(7) does not exist (Label1 has indexes 0..2)",
        "t.scn:5: error: TestMain.Label1 is a control array (0..2): give an index",
        "t.scn:6: error: TestMain.Status is a lone control",
        "t.scn:7: error: unknown variable Nope",
        "t.scn:8: error: TestTable is an array (0..9): give an element",
        "t.scn:9: error: TestTable(10) is outside TestTable(0..9)",
        "t.scn:10: error: TestCount is not an array",
        "t.scn:11: error: \"abc\" is not a value for TestCount (int16)",
        "t.scn:12: error: form TestMain has no control Nope", "t.scn:13: error: unknown form Nope",
        "t.scn:14: error: unknown form Nope"}},
      {"program commands before start, set-up after it",
       "click TestMain.Command1(0)\n"
       "expect form TestMain shown\n"
       "expect TestMain.Label1(0).caption == 1\n"
       "expect program running\n"
       "start\n"
       "start\n"
       "root /tmp\n"
       "clock 2026-01-05 09:00:00\n",
       0,
       7,
       {"t.scn:1: error: TestMain.Command1(0): the program is not started yet (start comes first)",
        "t.scn:4: expected program running, actual not started",
        "t.scn:6: error: the program is started already",
        "t.scn:7: error: root must come before start",
        "t.scn:8: error: clock must come before start"}},
  });
}

TEST_F(Runner, MalformedFileDoesNotRun) {
  // The file is read completely before anything runs, so both bad lines are reported and even the
  // correct lines before them have no effect. The closing "not run" message is not counted, which
  // leaves 2 failures.
  Counts n =
      Run("start\n"
          "click TestMain.Command1(0)\n"
          "clik TestMain.Command1(0)\n"
          "expect var TestCount = 1\n"
          "log \"never printed\"\n");
  EXPECT_EQ(n.passed, 0);
  EXPECT_EQ(n.failed, 2);
  EXPECT_NE(out.find("t.scn:3: error: unknown command \"clik\""), std::string::npos) << out;
  EXPECT_NE(out.find("t.scn:4: error: \"=\" is not an operator"), std::string::npos) << out;
  EXPECT_NE(out.find("t.scn: not run, because of the malformed lines above"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("never printed"), std::string::npos) << out;
  EXPECT_EQ(program.machineLog.size(), 0u);
}

TEST_F(Runner, MachineCommandsAndRegisters) {
  // A register that was never written has no value, so comparing it with 0 fails, while its write
  // count is a real 0 and passes. Writing 310 twice gives the count 2 and leaves the later value,
  // -2.
  Counts n = Run(
      "machine load 5 100\n"  // before start: the machine exists before the program opens its port
      "start\n"
      "machine jump\n"
      "machine write 310 7\n"
      "machine write 310 -2\n"
      "expect plc 310 == -2\n"
      "expect plcwrites 310 == 2\n"
      "expect plcwrites 500 == 0\n"
      "expect plc 500 == 0\n");
  EXPECT_EQ(n.passed, 3) << out;
  EXPECT_EQ(n.failed, 2) << out;
  EXPECT_NE(out.find("t.scn:3: error: machine: unknown machine command \"jump\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("t.scn:9: expected plc 500 == 0, actual (never written)"), std::string::npos)
      << out;
  // The log has four entries because the refused jump is recorded as well. This must be an ASSERT:
  // with an empty log, reading element 0 on the next line would be out of range.
  ASSERT_EQ(program.machineLog.size(), 4u);
  EXPECT_EQ(program.machineLog[0], (std::vector<std::string>{"load", "5", "100"}));
}

TEST_F(Runner, NoMachineInTheBuild) {
  // RunScenario takes a program and not its hooks, so a test that changes a hook builds the runner
  // itself, with a reporter and a root folder of its own.
  ProgramHooks h = program.Hooks();
  h.machine = nullptr;
  struct Rep final : Reporter {
    std::string text;
    void Line(const std::string& t) override { text += t + "\n"; }
  } rep;
  RunSettings s;
  s.root = std::filesystem::path(::testing::TempDir()) / "script-tests-root";
  ScenarioRunner runner(h, s, rep);
  Counts n = runner.RunText("start\nmachine load 5 1\nexpect plc 310 == 1\n", "t.scn", "");
  // Without a machine, both the command and the register expectation fail at their own lines, and
  // the scenario goes on from one to the other.
  EXPECT_EQ(n.failed, 2);
  EXPECT_NE(rep.text.find("t.scn:2: error: there is no simulated machine in this build"),
            std::string::npos)
      << rep.text;
  EXPECT_NE(rep.text.find("t.scn:3: error: there is no simulated machine in this run"),
            std::string::npos)
      << rep.text;
}

TEST_F(Runner, DumpIsJsonOfTheWholeState) {
  // The clock starts one second before midnight and the wait is two seconds, so the dump must show
  // the next day at 00:00:01.000. The match is exact because start, click and set take no time on
  // the virtual clock.
  Counts n =
      Run("clock 2026-03-01 23:59:59\n"
          "start\n"
          "click TestMain.Command1(0)\n"
          "set TestTable(2) 1.5\n"
          "wait 2\n"
          "dump\n");
  EXPECT_EQ(n.failed, 0) << out;
  // The whole output is parsed, so it has to be the dump and nothing else. A failure line in it
  // would make the parser throw, and for that reason the failure count is checked first.
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["time"], "2026-03-02 00:00:01.000");
  EXPECT_EQ(j["program"], "running");
  EXPECT_EQ(j["forms"]["TestMain"]["controls"]["Label1(0)"]["caption"], "clicked 1");
  // Colours are dumped as text, in the notation that expectations use, while intervals and
  // variables stay numbers.
  EXPECT_EQ(j["forms"]["TestMain"]["controls"]["Label1(0)"]["backcolor"], "12");
  EXPECT_EQ(j["forms"]["TestMain"]["controls"]["Timer1"]["interval"], 100);
  EXPECT_EQ(j["forms"]["TestHidden"]["visible"], false);
  EXPECT_EQ(j["variables"]["TestCount"], 1);
  EXPECT_EQ(j["variables"]["TestTable"]["values"].size(), 10u);
  EXPECT_EQ(j["variables"]["TestTable"]["values"][2], 1.5);
  EXPECT_EQ(j["machine"]["balance5"], 120.5);
}

TEST_F(Runner, DumpShowsBytesThatAreNotUtf8) {
  // JSON text must be UTF-8, and the library by default throws when it writes other bytes. The two
  // stray bytes each become the replacement character U+FFFD, three bytes long in UTF-8, and the a
  // before them is kept. The scenario also shows that set and dump work before start.
  Counts n = Run("set TestMain.Name \"a\xB0\xFF\"\ndump\n");
  EXPECT_EQ(n.failed, 0) << out;
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["variables"]["TestMain.Name"], "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(Runner, ScreenshotsNeedAFrontEnd) {
  // This depends on no screenshot function being installed, so a test that installs one has to
  // remove it again.
  Counts n = Run("start\nshot TestMain main.png\n");
  EXPECT_EQ(n.failed, 1);
  EXPECT_NE(
      out.find(
          "t.scn:2: error: shot TestMain main.png: no front-end for screenshots in this build"),
      std::string::npos)
      << out;
}

TEST(RunnerShots, RelativeNamesLandInTheShotsFolder) {
  std::vector<std::string> written;
  ui::SetScreenshotFn([&](ui::Form& f, const std::string& path, std::string&) {
    written.push_back(f.Name() + " " + path);
    return true;
  });
  TestProgram again;
  std::string out2;
  RunSettings s;
  Counts n;
  s.shotsDir = std::filesystem::path(::testing::TempDir()) / "shots";
  // The click opens the modal dialog, which does not keep TestMain from being pictured. With two
  // forms shown, shots all makes two pictures in a folder named all, and TestHidden is left out.
  n = RunScenario(again, "start\nclick TestMain.Command1(2)\nshot TestMain a/main.png\nshots all\n",
                  out2, s);
  // The installed function holds a reference to the local list written, so it must be removed
  // before this test returns. Leaving it would also change the result of tests that expect no
  // front-end.
  ui::SetScreenshotFn(nullptr);
  EXPECT_EQ(n.failed, 0) << out2;
  std::string d = s.shotsDir.string();
  // A relative name is joined to the shots folder with its subfolder kept, so a/main.png ends up
  // below d. The comparison is exact and includes the order, with TestDialog before TestMain.
  EXPECT_EQ(written, (std::vector<std::string>{"TestMain " + d + "/a/main.png",
                                               "TestDialog " + d + "/all/TestDialog.png",
                                               "TestMain " + d + "/all/TestMain.png"}));
}

TEST_F(Runner, ProgramFaultsAreReported) {
  ProgramHooks h = program.Hooks();
  h.start = [] { throw std::runtime_error("cannot open the caption file"); };
  struct Rep final : Reporter {
    std::string text;
    void Line(const std::string& t) override { text += t + "\n"; }
  } rep;
  RunSettings s;
  s.root = std::filesystem::path(::testing::TempDir()) / "script-tests-root";
  ScenarioRunner runner(h, s, rep);
  Counts n = runner.RunText("start\nexpect program running\n", "t.scn", "");
  EXPECT_EQ(n.failed, 1);
  EXPECT_EQ(n.passed, 1);
  EXPECT_NE(rep.text.find("t.scn:1: error: the program failed: cannot open the caption file"),
            std::string::npos)
      << rep.text;
}

TEST_F(Runner, VerboseTracesEveryLineWithTheClock) {
  RunSettings s;
  s.verbose = true;
  // No clock command is given, so the trace shows the default start time of 08:00:00. The wait of
  // 1.5 s moves the virtual clock, and both the click and the box it opens are stamped
  // 08:00:01.500.
  Run("start\nanswer yes\nwait 1.5\nclick TestMain.Command1(1)\n", s);
  EXPECT_NE(out.find("[08:00:00.000] t.scn:1: start\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[08:00:01.500] t.scn:4: click TestMain.Command1(1)\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("[08:00:01.500] message box \"Really?\": yes\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace dp::script

namespace dp::script {
namespace {

// A window's position, size, caption and stay-on-top flag, a control's
// position and timer interval: read, compared, and waited for.
TEST(RunnerView, FormAndControlProperties) {
  // The last row uses properties that are valid words but do not belong to a label. That depends
  // on the kind of control, so it is found when the line runs, and the three lines give three
  // separate failures.
  RunTable({
      {"read and compared",
       "start\n"
       "expect TestMain.width == 9000\n"
       "expect TestMain.height >= 6000\n"
       "expect TestMain.caption == \"Test main\"\n"
       "expect TestMain.backcolor == 7\n"
       "expect TestMain.topmost == false\n"
       "expect TestMain.Timer1.interval == 100\n"
       "expect TestMain.Command1(1).top == 2000\n"
       "wait until TestMain.Timer1.interval == 100 within 1\n",
       8,
       0,
       {}},
      {"failures show the actual value",
       "start\n"
       "expect TestMain.Timer1.interval == 5\n"
       "expect TestMain.topmost == true\n"
       "expect TestMain.left == 1500\n",
       0,
       3,
       {"expected TestMain.Timer1.interval == 5, actual 100",
        "expected TestMain.topmost == true, actual false"}},
      {"properties a control does not have",
       "start\n"
       "expect TestMain.Label1(0).interval == 0\n"
       "expect TestMain.Label1(0).drawing == 0\n"
       "expect TestMain.Label1(0).box(10).height == 0\n",
       0,
       3,
       {"is a label, not a timer", "is a label, not a picture box"}},
  });
}

TEST(RunnerView, MalformedViewExpectations) {
  struct Bad {
    const char* line;
    const char* error;
  };
  // These errors can be seen from the line alone, without knowing the form or control, so they are
  // found while the file is read. The palette row shows that 16 is refused as a box colour, while
  // 10 in the next row is accepted and the error is about depth.
  const Bad cases[] = {
      {"expect TestMain.backcolor > 3", "backcolor compares with == or != only"},
      {"expect TestMain.topmost == maybe", "\"maybe\" is not a switch value"},
      {"expect TestMain.Picture1.box(16).height == 3", "\"16\" is not a palette colour"},
      {"expect TestMain.Picture1.box(10).depth == 3", "\"depth\" is not a side of a box"},
      {"expect TestMain.Timer1.interval == fast", "interval is a number, not \"fast\""},
      {"wait until TestMain.left == 3 within soon", "\"soon\" is not a number of seconds"},
      {"expect TestMain.Timer1.speed == 3", "\"speed\" is not a property"},
  };
  for (const Bad& b : cases) {
    TestProgram program;
    std::string out;
    // The bad line follows a correct start, which must not run either. One bad line gives exactly
    // one failure.
    Counts n = RunScenario(program, std::string("start\n") + b.line + "\n", out);
    EXPECT_EQ(n.failed, 1) << b.line << "\n" << out;
    EXPECT_NE(out.find(b.error), std::string::npos) << b.line << "\n" << out;
    EXPECT_NE(out.find("not run, because of the malformed lines above"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace dp::script
