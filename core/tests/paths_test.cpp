// Windows path mapping onto a temporary root: case-insensitive matching of
// what exists, refusal of anything that would leave the root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/paths.h"

namespace dp {
namespace {

namespace fs = std::filesystem;

// Every test of this fixture works on a fresh folder with "c" as the drive and "net" as the
// network root, so a mapped path can be compared with real files and folders. The roots are global
// to the program: SetUp saves them before setting its own, and TearDown puts them back before it
// deletes the folder. A test may therefore create what it likes below drive_ and net_.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dp_paths_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so tmpl has to be a writable array and is
    // copied only after the call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tmp_ = tmpl;
    drive_ = tmp_ / "c";
    net_ = tmp_ / "net";
    fs::create_directories(drive_);
    fs::create_directories(net_);
    saved_ = Roots();
    SetRoots({drive_, net_});
  }
  void TearDown() override {
    SetRoots(saved_);
    fs::remove_all(tmp_);
  }
  fs::path tmp_, drive_, net_;
  PathRoots saved_;
};

TEST_F(PathsTest, MapsDriveAndSharePathsAsWritten) {
  struct Case {
    const char* in;
    const char* want;  // below drive_ (or net_ when starting with "net:")
  };
  // Nothing exists below the roots yet, so the spelling comes through unchanged. A path without a
  // drive, with a leading backslash or with a bare "C:" counts from the drive's root, as there is
  // no current folder. Dots and spaces at the end of a name are dropped.
  const Case cases[] = {
      {"C:\\KORTEXE\\QXDAT\\QX44.DAT", "KORTEXE/QXDAT/QX44.DAT"},
      {"c:/kortexe/vbpp/adccm1.qx", "kortexe/vbpp/adccm1.qx"},
      {"C:\\KORTEXE\\\\PLC\\", "KORTEXE/PLC"},
      {"C:\\KORTEXE\\.\\PLC", "KORTEXE/PLC"},
      {"KORTEXE\\DATA", "KORTEXE/DATA"},
      {"\\KORTEXE", "KORTEXE"},
      {"C:KORTEXE", "KORTEXE"},
      {"C:\\QX44.DAT. ", "QX44.DAT"},
      {"\\\\host1\\C\\KORTEXE\\DATA\\ADD20.DAT", "net:host1/C/KORTEXE/DATA/ADD20.DAT"},
      {"//host1/share", "net:host1/share"},
  };
  for (const auto& c : cases) {
    auto got = MapPath(c.in);
    ASSERT_TRUE(got) << c.in;
    std::string w = c.want;
    // rfind from position 0 is a "starts with" check; substr(4) then takes off "net:".
    fs::path want = w.rfind("net:", 0) == 0 ? net_ / w.substr(4) : drive_ / w;
    EXPECT_EQ(got->lexically_normal(), want.lexically_normal()) << c.in;
  }
  EXPECT_EQ(MapPath("C:\\")->lexically_normal(), drive_.lexically_normal());
}

TEST_F(PathsTest, RefusesPathsThatLeaveTheRoot) {
  // A share path needs both a host and a share name, and neither may be "..". Names of dots, with
  // or without a trailing space, are refused as well, since trimming their ends could otherwise
  // change what they mean.
  const char* bad[] = {
      "",
      "C:\\KORTEXE\\..\\..\\etc\\passwd",
      "..\\x",
      "D:\\KORTEXE",
      "\\\\host",
      "\\\\\\share\\x",
      "\\\\..\\share\\x",
      "\\\\host\\..\\x",
      "\\\\host:1\\share",
      "\\\\?\\C:\\x",
      "\\\\.\\COM1",
      "C:\\a:b",
      "C:\\a\\...\\b",
      "C:\\a\\.. \\b",
      "C:\\a*",
  };
  for (const char* p : bad) EXPECT_FALSE(MapPath(p)) << p;
  // The length is given because a plain C string would end at the zero byte and pass as "C:\a".
  EXPECT_FALSE(MapPath(std::string_view("C:\\a\0b", 6)));
}

TEST_F(PathsTest, ExistingNamesMatchWhateverTheCase) {
  fs::create_directories(drive_ / "kortexe" / "QxDat");
  std::ofstream(drive_ / "kortexe" / "QxDat" / "qx44.dat") << "x";
  fs::create_directories(net_ / "Host1" / "c");

  EXPECT_EQ(*MapPath("C:\\KORTEXE\\QXDAT\\QX44.DAT"), drive_ / "kortexe" / "QxDat" / "qx44.dat");
  // A missing tail keeps its spelling below the matched part.
  EXPECT_EQ(*MapPath("C:\\KORTEXE\\QXDAT\\NEW\\QX13.DAT"),
            drive_ / "kortexe" / "QxDat" / "NEW" / "QX13.DAT");
  // The host and share folders are matched without case too; only the missing KORTEXE keeps the
  // spelling asked for.
  EXPECT_EQ(*MapPath("\\\\HOST1\\C\\KORTEXE"), net_ / "Host1" / "c" / "KORTEXE");
  // An exact spelling wins over another case variant.
  fs::create_directories(drive_ / "KORTEXE");
  // Both "kortexe" and "KORTEXE" exist now, which needs a case-sensitive file system below the
  // temporary folder.
  EXPECT_EQ(*MapPath("C:\\KORTEXE"), drive_ / "KORTEXE");
}

TEST_F(PathsTest, MakeDirCreatesOnlyTheLastComponent) {
  EXPECT_FALSE(MakeDir("C:\\KORTEXE\\QXDAT"));  // parent missing, as on Windows
  EXPECT_TRUE(MakeDir("C:\\KORTEXE"));
  EXPECT_TRUE(fs::is_directory(drive_ / "KORTEXE"));
  EXPECT_TRUE(MakeDir("c:\\kortexe"));  // already there, whatever the case
  // The steps build on each other: the parent made above is found under its other case, so qxdat
  // lands in KORTEXE and no second folder appears.
  EXPECT_TRUE(MakeDir("C:\\kortexe\\qxdat"));
  EXPECT_TRUE(fs::is_directory(drive_ / "KORTEXE" / "qxdat"));
  std::ofstream(drive_ / "KORTEXE" / "FILE") << "x";
  // A file already holding the name is a failure, unlike a folder.
  EXPECT_FALSE(MakeDir("C:\\KORTEXE\\FILE"));
  EXPECT_FALSE(MakeDir("C:\\KORTEXE\\..\\..\\escape"));
  // Two steps up from KORTEXE would end in tmp_, so that is where an escaped folder would show.
  EXPECT_FALSE(fs::exists(tmp_ / "escape"));
}

TEST(Paths, SameNameNoCaseAndDefaultRoot) {
  EXPECT_TRUE(SameNameNoCase("QX44.DAT", "qx44.dat"));
  EXPECT_FALSE(SameNameNoCase("QX44.DAT", "QX44.DA"));
  EXPECT_FALSE(SameNameNoCase("a", "b"));

  // The value is copied because setenv may invalidate the pointer from getenv; had tells an unset
  // variable from an empty one.
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  bool had = getenv("XDG_DATA_HOME") != nullptr;
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(DefaultRoot(), fs::path("/data/home/dyeprep/root"));
  unsetenv("XDG_DATA_HOME");
  ASSERT_NE(getenv("HOME"), nullptr);
  EXPECT_EQ(DefaultRoot(), fs::path(getenv("HOME")) / ".local/share/dyeprep/root");
  if (had) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

}  // namespace
}  // namespace dp
