// The lines on the stored files: parameter records written and compared,
// fixture copies, files cut, grown, deleted and filled with garbage, the
// demonstration installation, and the errors of lines that cannot be run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "script/stored_files.h"
#include "script/tests/test_program.h"

namespace dp::script {
namespace {

namespace fs = std::filesystem;

// Runs scenario texts through a ScenarioRunner against a scratch folder and checks the pass and
// fail counts, the wording of the output lines and the bytes left on disk. Paths on drive C: land
// under the folder given as the root setting, and fixtures named after `from` are looked up in the
// scenario's own folder. Run appends the runner's lines to a string that Says searches and that
// failed assertions print. Slurp reads in binary mode, so zero bytes and line ends are compared
// exactly as stored. The GarbageBytes test stands outside the fixture and pins the byte generator
// directly.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class StoredFiles : public ::testing::Test {
 protected:
  // The running test's name is part of the path, so two tests of this fixture never share files.
  fs::path base = fs::path(::testing::TempDir()) /
                  ("script-stored-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  // Stands for drive C:, so c:\g\h.bin is read back below as root/g/h.bin.
  fs::path root = base / "c";
  fs::path dir = base / "scenario";
  std::string out;

  void SetUp() override {
    // Clears what a run that ended before TearDown may have left. Only the scenario's folders are
    // made here; the root is not, so the lines under test start without it.
    fs::remove_all(base);
    fs::create_directories(dir / "fix");
  }
  void TearDown() override { fs::remove_all(base); }

  // Each call gets a fresh program and runner, while out keeps growing over calls. The program is
  // declared before the runner and so destroyed after it, which matters because the hooks refer
  // back to the program.
  Counts Run(const std::string& text) {
    struct Rep final : Reporter {
      std::string& out;
      explicit Rep(std::string& o) : out(o) {}
      void Line(const std::string& t) override { out += t + "\n"; }
    } rep(out);
    test::TestProgram program;
    RunSettings s;
    s.root = root;
    ScenarioRunner runner(program.Hooks(), s, rep);
    // The name t.scn is what prefixes the messages, as in "t.scn:14:", and dir is where
    // "fix/cat.bin" is found.
    return runner.RunText(text, "t.scn", dir);
  }
  bool Says(const std::string& fragment) const { return out.find(fragment) != std::string::npos; }
};

// An unquoted value compares as a number and a quoted one as text: the record "40.0 g" equals 40
// but differs from "40". A record past the end of the file equals 0.
TEST_F(StoredFiles, ParamLinesWriteAndCompareRecords) {
  Counts n =
      Run("set ParamRecord \"the program's own\"\n"
          "param 44 36 \" 999 \"\n"
          "expect param 44 36 == 999\n"
          "expect param 44 36 == \"999\"\n"
          "expect param 44 36 >= 998.5\n"
          "expect param 44 37 == \"\"\n"
          "expect file \"C:\\KORTEXE\\QXDAT\\QX44.DAT\" size == 2000\n"  // file 44 is made with its
                                                                         // 100 records
          "start\n"
          "param 44 51 \"40.0 g\"\n"
          "expect param 44 51 == 40\n"  // the lenient parse
          "expect param 44 51 == \"40.0 g\"\n"
          "expect param 44 51 != \"40\"\n"
          "expect var ParamRecord == \"the program's own\"\n"
          "expect param 44 51 == 41\n"   // fails
          "expect param 12 3 == \"\"\n"  // no such file: read as blank, nothing made
          "expect file \"C:\\KORTEXE\\QXDAT\\QX12.DAT\" missing\n"
          "expect param 44 300 == 0\n");  // past the end
  EXPECT_EQ(n.failed, 1) << out;
  EXPECT_EQ(n.passed, 12) << out;
  EXPECT_TRUE(Says("t.scn:14: expected param 44 51 == 41, actual \"40.0 g\" (reads as 40)")) << out;
  const std::string file = Slurp(root / "KORTEXE" / "QXDAT" / "QX44.DAT");
  ASSERT_EQ(file.size(), 2000u);
  // Records are 20 bytes, numbered from 1 and padded with blanks, so record 36 starts at 35 * 20 =
  // 700. The blanks around " 999 " were dropped before it was stored.
  EXPECT_EQ(file.substr(35 * 20, 20), "999                 ");
  EXPECT_EQ(file.substr(50 * 20, 20), "40.0 g              ");
}

TEST_F(StoredFiles, FileLinesShapeFiles) {
  // The length 5 is passed because the literal holds a zero byte; without it the string would end
  // after "AB". The temporary stream closes at the end of the statement, so the bytes are on disk
  // before Run.
  std::ofstream(dir / "fix" / "cat.bin", std::ios::binary) << std::string("AB\0CD", 5);
  Counts n =
      Run("file \"c:\\kortexe\\data\\kort50C.80\" from \"fix/cat.bin\"\n"
          "expect file \"C:\\KORTEXE\\DATA\\KORT50c.80\" size == 5\n"  // names compare without case
          "file \"c:\\kortexe\\data\\kort50C.80\" size 300\n"
          "expect file \"c:\\kortexe\\data\\kort50C.80\" size == 300\n"
          "file \"c:\\kortexe\\data\\ADD20.DAT\" size 3\n"  // a missing file is made
          "file \"c:\\kortexe\\data\\ADD20.DAT\" size 1\n"
          "file \"c:\\g\\h.bin\" garbage 1000 42\n"
          "expect file \"c:\\g\\h.bin\" size > 999\n"
          "file \"c:\\g\\h2.bin\" garbage 1000 42\n"
          "file \"c:\\g\\h2.bin\" delete\n"
          "expect file \"c:\\g\\h2.bin\" missing\n"
          "expect file \"c:\\g\" exists\n"
          "expect file \"c:\\g\" size == 0\n"            // fails: a folder
          "expect file \"c:\\nowhere.dat\" size == 0\n"  // fails: no file
          "expect file \"c:\\g\\h.bin\" missing\n");     // fails
  // Only `expect` lines that hold are counted as passed; the `file` lines that succeed add
  // nothing.
  EXPECT_EQ(n.passed, 5) << out;
  EXPECT_EQ(n.failed, 3) << out;
  // An expectation's message shows the path in scenario quoting, with each backslash doubled,
  // hence four in this literal.
  EXPECT_TRUE(Says("t.scn:13: expected file \"c:\\\\g\" size == 0, actual (a folder)")) << out;
  EXPECT_TRUE(
      Says("t.scn:14: expected file \"c:\\\\nowhere.dat\" size == 0, actual (no such file)"))
      << out;
  EXPECT_TRUE(Says("t.scn:15: expected file \"c:\\\\g\\\\h.bin\" missing, actual exists (a file)"))
      << out;
  // Growing keeps the old bytes and fills up with zeros: 5 from the fixture and 295 added make
  // 300.
  EXPECT_EQ(Slurp(root / "kortexe" / "data" / "kort50C.80"),
            std::string("AB\0CD", 5) + std::string(295, '\0'));
  // Made with 3 bytes and then cut to 1, the file holds a single zero.
  EXPECT_EQ(Slurp(root / "kortexe" / "data" / "ADD20.DAT"), std::string(1, '\0'));
  // The same count and seed give the same bytes, so the expected content can be computed again
  // here.
  EXPECT_EQ(Slurp(root / "g" / "h.bin"), GarbageBytes(1000, 42));
}

TEST_F(StoredFiles, LinesThatCannotRunAreErrorsNamingThem) {
  fs::create_directories(dir / "fix" / "folder");
  Counts n =
      Run("file \"d:\\data.dat\" size 3\n"
          "file \"c:\\..\\outside\" garbage 3 1\n"
          "expect file \"c:\\a\\..\\..\\b\" exists\n"
          "file \"c:\\x.dat\" from \"fix/none.bin\"\n"
          "file \"c:\\x.dat\" from \"fix/folder\"\n"
          "file \"c:\\x.dat\" delete\n"
          "file \"c:\\k\\d\\e.dat\" size 0\n"
          "file \"c:\\k\\d\" size 0\n"
          "file \"c:\\k\\d\" delete\n"
          "file \"c:\\k\\d\" garbage 4 1\n"
          "root elsewhere\n"
          "start\n"
          "install demo\n"
          "param 44 1 \"2\"\n"
          "expect param 44 1 == 2\n");
  // The one pass is the last line, which shows that parameter lines still work after eleven
  // errors.
  EXPECT_EQ(n.passed, 1) << out;
  EXPECT_EQ(n.failed, 11) << out;
  // The two fixture fragments stop before the path, since the full path depends on the machine's
  // temporary folder.
  for (const char* f : {
           "t.scn:1: error: the path \"d:\\data.dat\" is refused",
           "t.scn:2: error: the path \"c:\\..\\outside\" is refused",
           "t.scn:3: error: the path \"c:\\a\\..\\..\\b\" is refused",
           "t.scn:4: error: cannot read the fixture ",
           "t.scn:5: error: cannot read the fixture ",
           "t.scn:6: error: there is no file \"c:\\x.dat\" to delete",
           "t.scn:8: error: \"c:\\k\\d\" is a folder, not a file",
           "t.scn:9: error: \"c:\\k\\d\" is a folder; only files are deleted",
           "t.scn:10: error: \"c:\\k\\d\" is a folder, not a file",
           "t.scn:11: error: root must come before the lines that work on the stored files",
           "t.scn:13: error: install demo must come before start",
       })
    EXPECT_TRUE(Says(f)) << "no \"" << f << "\" in\n" << out;
}

// Installing must leave the program's ParamRecord as it was set on the first line, although the
// installation itself writes parameter records.
TEST_F(StoredFiles, DemoInstallationInAProcessOfItsOwn) {
  Counts n =
      Run("set ParamRecord \"the program's own\"\n"
          "install demo\n"
          "expect var ParamRecord == \"the program's own\"\n"
          "expect file \"c:\\kortexe\\data\\kort50.80\" size == 3072\n"
          "expect file \"c:\\kortexe\\data\\ADD20.DAT\" size == 14400\n"
          "expect param 44 1 == 1\n"
          "expect file \"c:\\kortexe\\vbpp\\adccm1.qx\" exists\n"
          "expect file \"c:\\kortexe\\vbpp\\adccm3.qx\" exists\n"
          "start\n");
  EXPECT_EQ(n.failed, 0) << out;
  EXPECT_EQ(n.passed, 6) << out;
}

TEST(GarbageBytes, SplitMixOutputsLeastSignificantByteFirst) {
  // The first output of SplitMix64 from seed 0 is 0xE220A8397B1DCDAF.
  EXPECT_EQ(GarbageBytes(8, 0), std::string("\xAF\xCD\x1D\x7B\x39\xA8\x20\xE2", 8));
  // A count that is no multiple of 8 cuts the last output short; it does not change the bytes
  // before the cut.
  EXPECT_EQ(GarbageBytes(3, 0), GarbageBytes(8, 0).substr(0, 3));
  // 37 bytes are four whole outputs and five bytes of the fifth, so a shorter request is a prefix
  // of a longer one.
  EXPECT_EQ(GarbageBytes(100, 7).substr(0, 37), GarbageBytes(37, 7));
  EXPECT_NE(GarbageBytes(16, 7), GarbageBytes(16, 8));
  EXPECT_EQ(GarbageBytes(0, 1), "");
}

}  // namespace
}  // namespace dp::script
