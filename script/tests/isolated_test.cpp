// Each scenario file in a process of its own: totals over files, a clean
// program state per file, and crashes and hangs reported at their line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "script/isolated.h"
#include "script/tests/test_program.h"

namespace dp::script {
namespace {

namespace fs = std::filesystem;

// The folder is shared by the tests of this class and is not emptied between them, so the scenario
// files carry names of their own, and nowhere.scn must not be written by any test.
class Isolation : public ::testing::Test {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) / "script-isolation";
  test::TestProgram program;
  RunSettings settings;
  IsolationSettings isolation;
  std::ostringstream out;

  void SetUp() override {
    fs::create_directories(dir);
    settings.root = dir / "root";
  }
  fs::path File(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
  // The hooks come by value, so a test can replace one, such as start, without changing program.
  Counts Run(const std::vector<fs::path>& files, ProgramHooks hooks) {
    return RunScenarioFiles(files, hooks, settings, isolation, out);
  }
};

TEST_F(Isolation, EveryFileStartsFromAFreshProgram) {
  auto a = File(
      "a.scn",
      "start\nclick TestMain.Command1(0)\nclick TestMain.Command1(0)\nexpect var TestCount == 2\n");
  auto b = File(
      "b.scn",
      "expect var TestCount == 0\nstart\nclick TestMain.Command1(0)\nexpect var TestCount == 1\n");
  // The first file runs again at the end, and b checks for 0 before its start, so a count left
  // over from a would show. The passes add up as 1 + 2 + 1 = 4.
  Counts n = Run({a, b, a}, program.Hooks());
  EXPECT_EQ(n.passed, 4) << out.str();
  EXPECT_EQ(n.failed, 0) << out.str();
  EXPECT_EQ(out.str(), "4 passed, 0 failed\n");
}

TEST_F(Isolation, OneTotalLineAfterTheFailuresOfAllFiles) {
  auto good = File("good.scn", "start\nexpect form TestMain shown\n");
  auto bad = File("bad.scn", "start\nlog \"about to fail\"\nexpect var TestCount == 7\n");
  Counts n = Run({good, bad}, program.Hooks());
  EXPECT_EQ(n.passed, 1);
  EXPECT_EQ(n.failed, 1);
  // The whole output is compared: what the scenario logged comes first, then its failure, then one
  // total for both files.
  EXPECT_EQ(out.str(), "about to fail\n" + bad.string() +
                           ":3: expected var TestCount == 7, actual 0\n1 passed, 1 failed\n");
}

TEST_F(Isolation, ACrashIsAFailureAtItsLine) {
  ProgramHooks h = program.Hooks();
  h.start = [] { std::abort(); };
  auto f = File("crash.scn", "expect var TestCount == 0\n\nstart\nexpect var TestCount == 0\n");
  Counts n = Run({f}, h);
  EXPECT_EQ(n.passed, 1);
  EXPECT_EQ(n.failed, 1);
  EXPECT_NE(
      out.str().find(f.string() + ":3: error: the program crashed during this line (signal 6, "),
      std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("1 passed, 1 failed\n"), std::string::npos);
}

TEST_F(Isolation, ACrashInAnIncludedFileIsReportedAtItsLine) {
  ProgramHooks h = program.Hooks();
  h.start = [] { std::abort(); };
  File("crash-setup.scn", "expect var TestCount == 0\nstart\n");
  auto f =
      File("crash-main.scn", "# the set-up\ninclude crash-setup.scn\nexpect var TestCount == 0\n");
  Counts n = Run({f}, h);
  EXPECT_EQ(n.failed, 1);
  EXPECT_NE(out.str().find((dir / "crash-setup.scn").string() +
                           ":2: error: the program crashed during this line"),
            std::string::npos)
      << out.str();
}

TEST_F(Isolation, AHangIsStoppedAtItsLine) {
  ProgramHooks h = program.Hooks();
  // pause sleeps without using processor time, so a limit on processor time would not end this.
  // The loop goes back to sleep if a handled signal wakes it.
  h.start = [] {
    for (;;) pause();
  };
  isolation.timeoutSeconds = 0.3;
  auto f = File("hang.scn", "log \"before\"\nstart\n");
  Counts n = Run({f}, h);
  EXPECT_EQ(n.failed, 1);
  // Text logged before the hang is kept and precedes the error.
  EXPECT_NE(out.str().find("before\n" + f.string() +
                           ":2: error: still running after 0.3 s of wall time; stopped here"),
            std::string::npos)
      << out.str();
}

TEST_F(Isolation, AMissingFileIsAFailure) {
  Counts n = Run({dir / "nowhere.scn"}, program.Hooks());
  EXPECT_EQ(n.failed, 1);
  EXPECT_NE(
      out.str().find((dir / "nowhere.scn").string() + ": error: cannot open the scenario file"),
      std::string::npos)
      << out.str();
}

TEST_F(Isolation, InProcessTakesOneFile) {
  isolation.inProcess = true;
  auto f = File("one.scn", "start\nexpect var TestCount == 0\n");
  Counts n = Run({f}, program.Hooks());
  EXPECT_EQ(n.passed, 1);
  EXPECT_EQ(n.failed, 0);
  // The first run left its report in out, so it is emptied before the second. Two files in one
  // process are refused with a single failure.
  out.str("");
  n = Run({f, f}, program.Hooks());
  EXPECT_EQ(n.failed, 1);
  EXPECT_NE(out.str().find("exactly one scenario file"), std::string::npos);
}

}  // namespace
}  // namespace dp::script
