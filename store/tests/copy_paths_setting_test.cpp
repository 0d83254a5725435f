// The copy window's whole paths in the settings file: stored under [copy]
// with every other line kept, read back exactly (quotes, backslashes and
// control characters included), replaced on the next save, and never
// written into a damaged file. The station hosts fall back per station.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/paths.h"
#include "core/scratch_root.h"
#include "store/app_settings.h"

namespace dp::store::test {
namespace {

namespace fs = std::filesystem;

class CopyPathsSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    fs::create_directories(File().parent_path());
  }
  void TearDown() override {
    fs::remove(File());
    LoadAppSettings();
  }
  fs::path File() const { return root_.path() / "KORTEXE" / "QXDAT" / "dyeprep.toml"; }
  void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ScratchRoot root_{"dp_copypaths"};
  std::array<std::string, 8> paths_ = {"C:\\KORTEXE\\data\\ADD20.DAT",
                                       "C:\\a \"quoted\" name",
                                       "",
                                       "tab\there",
                                       "\\\\STATION1\\C\\KORTEXE\\DATA\\ADD20.DAT",
                                       "\\\\STATION2\\C\\KORTEXE\\DATA\\BACKUP\\ADD20.DAT",
                                       "名稱",
                                       " leading blank"};
};

TEST_F(CopyPathsSettingTest, KeepsTheOtherLinesAndReadsBackExactly) {
  Write(
      "# the engineer's note\n[access]\nshortcuts = true # on for the service visit\n\n"
      "[copy]\nsources = [\"old\"]\n\n[stations]\nhosts = [\"A1\", 2]\n");
  std::string error;
  ASSERT_TRUE(StoreCopyPaths(paths_, error)) << error;
  const std::string text = Read();
  EXPECT_NE(text.find("# the engineer's note"), std::string::npos);
  EXPECT_NE(text.find("shortcuts = true # on for the service visit"), std::string::npos);
  EXPECT_EQ(text.find("\"old\""), std::string::npos);
  const AppSettings& s = TheAppSettings();
  EXPECT_EQ(s.copyPaths, paths_);
  EXPECT_TRUE(s.shortcuts);
  // A host that is no text keeps the station's default.
  EXPECT_EQ(s.stationHosts[0], "A1");
  EXPECT_EQ(s.stationHosts[1], "STATION2");
  EXPECT_EQ(s.stationHosts[3], "STATION4");

  paths_[5] = "C:\\OTHER.DAT";
  ASSERT_TRUE(StoreCopyPaths(paths_, error)) << error;
  EXPECT_EQ(TheAppSettings().copyPaths[5], "C:\\OTHER.DAT");
  EXPECT_NE(Read().find("# the engineer's note"), std::string::npos);
}

TEST_F(CopyPathsSettingTest, AHostThatIsNoWholeHostNameIsRefusedAndNamed) {
  // "ST/4" would reach host ST, share 4; "ST\\4" and "a..b" no host at all.
  Write("[stations]\nhosts = [\"pc1.lab\", \"ST/4\", \"ST\\\\4\", \"a..b\"]\n");
  LoadAppSettings();
  const AppSettings& s = TheAppSettings();
  EXPECT_EQ(s.stationHosts[0], "pc1.lab");
  for (size_t i = 1; i < 4; ++i)
    EXPECT_EQ(s.stationHosts[i], "") << "station " << i + 1 << " has no host";
  ASSERT_EQ(s.problems.size(), 3u);
  EXPECT_NE(s.problems[0].find("\"ST/4\" (station 2) is not a host name"), std::string::npos)
      << s.problems[0];
  EXPECT_NE(s.problems[1].find("\"ST\\4\" (station 3)"), std::string::npos) << s.problems[1];
  EXPECT_NE(s.problems[2].find("\"a..b\" (station 4)"), std::string::npos) << s.problems[2];
  // Mended, the problems are gone at the next reading.
  Write("[stations]\nhosts = [\"pc1.lab\", \"ST-4\"]\n");
  LoadAppSettings();
  EXPECT_EQ(TheAppSettings().stationHosts[1], "ST-4");
  EXPECT_TRUE(TheAppSettings().problems.empty());
}

TEST_F(CopyPathsSettingTest, ANewFileGetsOnlyTheCopyTable) {
  std::string error;
  ASSERT_TRUE(StoreCopyPaths(paths_, error)) << error;
  EXPECT_EQ(Read().rfind("[copy]\n", 0), 0u);
  EXPECT_EQ(TheAppSettings().copyPaths, paths_);
}

TEST_F(CopyPathsSettingTest, ADamagedFileIsNeverOverwritten) {
  const std::string damaged = "[access\nshortcuts = true\n";
  Write(damaged);
  std::string error;
  EXPECT_FALSE(StoreCopyPaths(paths_, error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(Read(), damaged);
  // A path that is not UTF-8 cannot be written as TOML: refused, file kept.
  Write("[access]\n");
  paths_[0] = std::string("C:\\\xff\xfe.DAT");
  EXPECT_FALSE(StoreCopyPaths(paths_, error));
  EXPECT_EQ(Read(), "[access]\n");
}

}  // namespace
}  // namespace dp::store::test
