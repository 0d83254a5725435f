// `include FILE`: shared set-ups read in place of the include line, relative
// to the including file, with their lines reported as their own; a missing
// file, a cycle and a malformed included line stop the file before it runs.
#include <gtest/gtest.h>

#include <fstream>

#include "script/runner.h"
#include "script/tests/test_program.h"

namespace dp::script {
namespace {

namespace fs = std::filesystem;

// A test writes its scenario files under dir, runs one of them in this process against program,
// and searches the collected report in out for the lines it expects.
class Include : public ::testing::Test {
 protected:
  // Each test its own folder: CTest runs the tests of this file at the same time.
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("script-include-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  test::TestProgram program;
  std::string out;

  // Clearing the folder first keeps files of an earlier run from satisfying an include that should
  // fail. The subfolders must exist before File is called, because an ofstream does not create
  // them.
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "shared" / "deeper");
  }
  // The stream is a temporary, so it is closed at the end of its statement and the text is on disk
  // before the runner opens the file.
  fs::path File(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
  // The reporter appends to out through a reference and nothing here empties it, so a test that
  // runs more than once must clear out itself.
  Counts Run(const fs::path& file) {
    struct Rep final : Reporter {
      std::string& text;
      explicit Rep(std::string& t) : text(t) {}
      void Line(const std::string& t) override { text += t + "\n"; }
    } rep(out);
    RunSettings s;
    s.root = dir / "root";
    ScenarioRunner runner(program.Hooks(), s, rep);
    return runner.RunFile(file);
  }
  // Reports name files in normalized form. An include of ../main.scn from shared is reported as
  // main.scn in dir, and expected texts have to be built the same way.
  std::string Path(const std::string& name) const {
    return (dir / name).lexically_normal().string();
  }
};

// TestCount is 0 before the start, 1 after the first click.scn and 2 after the second, so three
// expectations pass: 0, 1 and 2. No message box opens, so the answer queued by both includes of
// click.scn stays unused and fails twice.
TEST_F(Include, TheIncludedLinesRunInPlaceAndReportAsTheirOwn) {
  // main.scn -> shared/start.scn -> shared/deeper/click.scn: each name is
  // relative to the file that includes it.
  File("shared/deeper/click.scn",
       "click TestMain.Command1(0)\n"
       "expect var TestCount == 9  # wrong on purpose\n"
       "answer ok\n");
  File("shared/start.scn",
       "start\n"
       "include deeper/click.scn\n"
       "expect var TestCount == 1\n");
  const fs::path main = File("main.scn",
                             "expect var TestCount == 0\n"
                             "include shared/start.scn\n"
                             "include shared/deeper/click.scn\n"
                             "expect var TestCount == 2\n"
                             "expect var TestCount == 3  # wrong on purpose\n");
  Counts n = Run(main);
  EXPECT_EQ(n.passed, 3) << out;
  EXPECT_EQ(n.failed, 5) << out;  // two wrong counts in click.scn, its answers twice, main.scn:5
  // The wrong count in click.scn gives two different lines, with actual 1 and actual 2, which
  // proves that the file ran twice with the program state carried on. The unused answer gives the
  // same text both times, so its repetition shows in the failure count alone.
  for (const std::string& line : {
           Path("shared/deeper/click.scn") + ":2: expected var TestCount == 9, actual 1",
           Path("shared/deeper/click.scn") + ":2: expected var TestCount == 9, actual 2",
           Path("main.scn") + ":5: expected var TestCount == 3, actual 2",
           Path("shared/deeper/click.scn") + ":3: the answer ok queued here was never used",
       })
    EXPECT_NE(out.find(line), std::string::npos) << "no \"" << line << "\" in\n" << out;
}

TEST_F(Include, WhatStopsTheFileBeforeItRuns) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // the first one is run
    std::vector<std::string> output;
  };
  const std::vector<Case> cases = {
      {"a missing file",
       {{"main.scn", "start\ninclude shared/none.scn\n"}},
       {Path("main.scn") + ":2: error: include shared/none.scn: cannot open " +
        (dir / "shared/none.scn").string() + ": No such file or directory"}},
      {"a folder",
       {{"main.scn", "include shared\n"}},
       {Path("main.scn") + ":1: error: include shared: cannot open"}},
      {"a file that includes itself",
       {{"main.scn", "start\n\ninclude main.scn\n"}},
       {Path("main.scn") + ":3: error: include main.scn: " + Path("main.scn") +
        " is being included already (an include cycle)"}},
      {"a cycle of two, through another folder",
       {{"main.scn", "include shared/a.scn\n"}, {"shared/a.scn", "start\ninclude ../main.scn\n"}},
       {Path("shared/a.scn") + ":2: error: include ../main.scn: " + Path("main.scn") +
        " is being included already"}},
      {"a malformed line in an included file",
       {{"main.scn", "start\ninclude shared/bad.scn\nexpect var TestCount = 1\n"},
        {"shared/bad.scn", "\nclik TestMain.Command1(0)\n"}},
       {Path("shared/bad.scn") + ":2: error: unknown command \"clik\"",
        Path("main.scn") + ":3: error: \"=\" is not an operator"}},
      {"include without its file",
       {{"main.scn", "include\n"}},
       {"main.scn:1: error: expected: include FILE"}},
  };
  for (const Case& c : cases) {
    // The test framework calls SetUp once for the whole test, so it is called again here.
    // Otherwise files written for one case, such as shared/a.scn, would still be there for the
    // next.
    SetUp();
    out.clear();
    for (const auto& [name, text] : c.files) File(name, text);
    Counts n = Run(dir / c.files.front().first);
    EXPECT_EQ(n.passed, 0) << c.name << "\n" << out;
    // The number of errors differs between cases, so only a lower bound is checked. No passes
    // shows that no expectation ran, not even one on a well-formed line.
    EXPECT_GE(n.failed, 1) << c.name << "\n" << out;
    EXPECT_NE(out.find("main.scn: not run, because of the malformed lines above"),
              std::string::npos)
        << c.name << "\n"
        << out;
    for (const std::string& line : c.output)
      EXPECT_NE(out.find(line), std::string::npos) << c.name << ": no \"" << line << "\" in\n"
                                                   << out;
  }
}

// The same file included twice one after the other is no cycle.
TEST_F(Include, ASetUpMayBeIncludedTwice) {
  // The cycle check concerns files whose reading is still under way. click.scn is finished when
  // the second include names it, so it is read again and the two clicks bring TestCount to 2.
  File("shared/click.scn", "click TestMain.Command1(0)\n");
  const fs::path main = File("main.scn",
                             "start\ninclude shared/click.scn\ninclude shared/click.scn\n"
                             "expect var TestCount == 2\n");
  Counts n = Run(main);
  EXPECT_EQ(n.passed, 1) << out;
  EXPECT_EQ(n.failed, 0) << out;
}

}  // namespace
}  // namespace dp::script
