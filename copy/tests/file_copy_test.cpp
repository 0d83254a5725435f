// The whole-file copy of the station copies: host names, the atomic replace
// (nothing half-written, nothing left beside the target), failures that leave
// the target as it was, writes that would leave the network root, and the
// network root of the settings file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sodium.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "copy/file_copy.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/scratch_root.h"
#include "store/app_settings.h"

namespace dp::copy {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Hidden names count too, as a directory_iterator leaves out only "." and "..", so a leftover
// temporary such as ".ADD20.DAT.a1B2c3" raises the number.
size_t Entries(const fs::path& dir) {
  size_t n = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

// Hashes the content the test itself holds, so the receipt is checked against a separately
// computed value. The high half of each byte comes first: 0xA3 gives "a3".
std::string Sha256Hex(const std::string& s) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(s.data()), s.size());
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : d) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Sets or clears the immutable flag (which even root cannot write through).
bool SetImmutable(const fs::path& p, bool on) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first so that only the immutable bit changes and the others are
  // written back as they were.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Makes a folder read-only in a way that holds for the user running the
// tests; false when this system cannot (the test is skipped then).
bool MakeReadOnly(const fs::path& dir) {
  ::chmod(dir.c_str(), 0555);
  // Mode 0555 does not stop root, so creating a file is tried: a refusal means the mode bits are
  // enough, a success means the immutable flag is needed.
  const fs::path probe = dir / "probe";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  return SetImmutable(dir, true);
}

// The flag has to go before the chmod, which is refused on an immutable folder.
void MakeWritable(const fs::path& dir) {
  SetImmutable(dir, false);
  ::chmod(dir.c_str(), 0755);
}

// Gives each test a scratch tree with a 14400-byte source on drive C: and an old, shorter target
// on the share of ST2. from_ and to_ are the Windows spellings of source_ and target_: the copy
// gets the first pair, the checks read the second directly.
class FileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    // sodium_init returns 1 when an earlier test has already initialised the library, so only a
    // negative result is a failure.
    ASSERT_EQ(sodium_init() >= 0, true);
    source_ = root_.path() / "KORTEXE" / "DATA" / "ADD20bb.DAT";
    share_ = root_.path() / "network" / "ST2" / "C";
    target_ = share_ / "KORTEXE" / "DATA" / "ADD20.DAT";
    content_.resize(14400);
    // The bytes run 3, 10, 17 and so on; as 7 is odd, all 256 values occur before the pattern
    // repeats, including zero and line ends, which a text-mode copy could stop at or change.
    for (size_t i = 0; i < content_.size(); ++i) content_[i] = static_cast<char>(i * 7 + 3);
    Write(source_, content_);
    Write(target_, "the old file");
  }

  ScratchRoot root_{"dp_copy"};
  fs::path source_, share_, target_;
  std::string content_;
  const std::string from_ = "C:\\KORTEXE\\DATA\\ADD20bb.DAT";
  const std::string to_ = "\\\\ST2\\C\\KORTEXE\\DATA\\ADD20.DAT";
};

TEST(HostNames, OnlyLettersDigitsHyphensAndDotsInLabels) {
  const struct {
    const char* host;
    bool valid;
  } cases[] = {
      {"STATION1", true}, {"st-2", true}, {"pc3.lab.local", true}, {"10.0.0.4", true},
      {"", false},        {".", false},   {"..", false},           {"a..b", false},
      {".a", false},      {"a.", false},  {"A B", false},          {"A_B", false},
      {"A\\B", false},    {"A/B", false}, {"A:1", false},          {"名稱", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidHostName(c.host), c.valid) << c.host;
  // One character more than the 253 a DNS name may have.
  EXPECT_FALSE(IsValidHostName(std::string(254, 'a')));
  EXPECT_EQ(SharePath("ST1", "\\KORTEXE\\DATA\\ADD20.DAT"), "\\\\ST1\\C\\KORTEXE\\DATA\\ADD20.DAT");
}

TEST_F(FileCopyTest, ReplacesTheTargetWholeAndLeavesNothingBeside) {
  std::string error;
  ASSERT_TRUE(CopyWholeFile(from_, to_, &error)) << error;
  EXPECT_EQ(Read(target_), content_);
  EXPECT_EQ(Entries(target_.parent_path()), 1u);
  // The receipt names what was written and its hash.
  bool found = false;
  // Hash and size must stand in the same receipt line, so lines of other copies cannot add up to a
  // match.
  for (const std::string& line : RecentLogLines())
    if (line.find("copy receipt") != std::string::npos &&
        line.find(Sha256Hex(content_)) != std::string::npos &&
        line.find("14400 bytes") != std::string::npos)
      found = true;
  EXPECT_TRUE(found);
}

// Found by the kill test: a copy killed before its rename leaves its
// temporary file on the share, and nothing ever removed it. The next copy to
// that target removes those older than a copy in progress; a fresh one (a
// copy from another station at this moment) and other files stay.
TEST_F(FileCopyTest, TheNextCopyRemovesTemporariesOfKilledCopies) {
  const fs::path dir = target_.parent_path();
  // A temporary is a dot, the target's name, a dot and six characters. Both of these fit the
  // pattern and differ only in age; of the two below, one belongs to another target and the other
  // ends in seven characters, so neither may go.
  const fs::path stale = dir / ".ADD20.DAT.a1B2c3", fresh = dir / ".ADD20.DAT.x9Y8z7";
  const fs::path other = dir / ".KORT50.80.a1B2c3", longer = dir / ".ADD20.DAT.a1B2c3d";
  for (const fs::path& p : {stale, fresh, other, longer}) Write(p, "half a copy");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // fresh is left out and keeps the time it was just written, as a copy in progress would.
  for (const fs::path& p : {stale, other, longer}) fs::last_write_time(p, old);
  std::string error;
  ASSERT_TRUE(CopyWholeFile(from_, to_, &error)) << error;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(longer));
  EXPECT_EQ(Read(target_), content_);
}

TEST_F(FileCopyTest, TheTargetKeepsItsModeAndANewTargetGetsTheUsualOne) {
  const fs::path fresh = target_.parent_path() / "NEW.DAT";
  const struct {
    fs::path target;
    std::string to;
    mode_t before, after;  // before 0: no target yet
  } cases[] = {
      {target_, to_, 0600, 0600},
      {target_, to_, 0664, 0664},
      {fresh, "\\\\ST2\\C\\KORTEXE\\DATA\\NEW.DAT", 0, 0644},
  };
  // The first two rows use the same target with different modes, so a fixed mode given to every
  // copy would fail one of them. The third has no file to take a mode from and expects 0644. The
  // trace prints the mode in decimal: 420 stands for 0644.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    if (c.before != 0) {
      ASSERT_EQ(::chmod(c.target.c_str(), c.before), 0);
    }
    std::string error;
    ASSERT_TRUE(CopyWholeFile(from_, c.to, &error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after);
    EXPECT_EQ(Read(c.target), content_);
  }
}

TEST_F(FileCopyTest, FailuresLeaveTheTargetAsItWas) {
  // Each row breaks one thing and keeps the other path usable. "\\ST2\C\..\..\ADD20.DAT", for
  // instance, would resolve to ADD20.DAT in the network folder, two levels above the share.
  const struct {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"missing source", "C:\\KORTEXE\\DATA\\NONE.DAT", to_},
      {"source is a folder", "C:\\KORTEXE\\DATA", to_},
      {"missing share", from_, "\\\\ST9\\C\\KORTEXE\\DATA\\ADD20.DAT"},
      {"missing folder", from_, "\\\\ST2\\C\\KORTEXE\\NONE\\ADD20.DAT"},
      {"target is a folder", from_, "\\\\ST2\\C\\KORTEXE\\DATA"},
      {"invalid host", from_, "\\\\ST 2\\C\\KORTEXE\\DATA\\ADD20.DAT"},
      {"leaves the share", from_, "\\\\ST2\\C\\..\\..\\ADD20.DAT"},
      {"leaves drive C:", from_, "C:\\..\\ADD20.DAT"},
      {"other drive", from_, "D:\\ADD20.DAT"},
      {"empty", from_, ""},
  };
  // The ST2 target is checked after every row, even those aimed elsewhere, and the single entry
  // shows that no temporary was left beside it.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CopyWholeFile(c.from, c.to, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(Read(target_), "the old file") << c.what;
    EXPECT_EQ(Entries(target_.parent_path()), 1u) << c.what;
  }
}

TEST_F(FileCopyTest, AReadOnlyShareFailsAndKeepsTheOldFile) {
  const fs::path folder = target_.parent_path();
  if (!MakeReadOnly(folder))
    GTEST_SKIP() << "this system cannot make a folder read-only for this user";
  std::string error;
  EXPECT_FALSE(CopyWholeFile(from_, to_, &error));
  // Undone before the results are checked, because a folder still immutable could not be emptied
  // when the test ends.
  MakeWritable(folder);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(Read(target_), "the old file");
  EXPECT_EQ(Entries(folder), 1u);
}

TEST_F(FileCopyTest, ATargetThatCannotBeReplacedKeepsItsContentAndNoTemporaryStays) {
  // Setting the flag needs root's privileges. An immutable file cannot be renamed over, while its
  // folder still takes new files, so the copy gets as far as its last step and has a temporary to
  // clear away.
  if (::geteuid() != 0 || !SetImmutable(target_, true)) GTEST_SKIP() << "needs the immutable flag";
  std::string error;
  EXPECT_FALSE(CopyWholeFile(from_, to_, &error));
  SetImmutable(target_, false);
  EXPECT_NE(error.find("cannot put the copy in place"), std::string::npos) << error;
  EXPECT_EQ(Read(target_), "the old file");
  EXPECT_EQ(Entries(target_.parent_path()), 1u);
}

TEST_F(FileCopyTest, ALinkOnTheShareThatLeadsOutsideIsRefused) {
  const fs::path outside = root_.path() / "outside";
  fs::create_directories(outside);
  // The path given below has no ".." in it, so looking at its text alone would not show that it
  // leads outside; the link has to be resolved.
  fs::create_directory_symlink(outside, share_ / "ESCAPE");
  std::string error;
  EXPECT_FALSE(CopyWholeFile(from_, "\\\\ST2\\C\\ESCAPE\\ADD20.DAT", &error));
  EXPECT_NE(error.find("outside"), std::string::npos) << error;
  EXPECT_EQ(Entries(outside), 0u);
}

TEST_F(FileCopyTest, TheSettingsFileNamesTheNetworkRootUnlessTheCommandLineDid) {
  const fs::path mounted = root_.path() / "mnt" / "stations";
  // The folders must exist beforehand, since a copy into a missing folder fails. The content
  // differs from the new one, so the replacement can be seen.
  Write(mounted / "ST2" / "C" / "KORTEXE" / "DATA" / "ADD20.DAT", "old");
  Write(root_.path() / "KORTEXE" / "QXDAT" / "dyeprep.toml",
        "[network]\nroot = \"" + mounted.string() + "\"\n");
  store::LoadAppSettings();
  EXPECT_EQ(NetworkRoot(), mounted);
  ASSERT_TRUE(CopyWholeFile(from_, to_));
  EXPECT_EQ(Read(mounted / "ST2" / "C" / "KORTEXE" / "DATA" / "ADD20.DAT"), content_);
  EXPECT_EQ(Read(target_), "the old file");

  // With the flag set, the root from the settings file gives way to the one in Roots(), although
  // the file is still loaded.
  SetNetworkRootGiven(true);
  EXPECT_EQ(NetworkRoot(), Roots().network);
  SetNetworkRootGiven(false);

  // A relative folder is not taken.
  Write(root_.path() / "KORTEXE" / "QXDAT" / "dyeprep.toml", "[network]\nroot = \"stations\"\n");
  store::LoadAppSettings();
  EXPECT_EQ(NetworkRoot(), Roots().network);
  // The loaded settings outlive this test, so they are loaded once more without the file to keep
  // its network root from later tests.
  fs::remove(root_.path() / "KORTEXE" / "QXDAT" / "dyeprep.toml");
  store::LoadAppSettings();
}

}  // namespace
}  // namespace dp::copy
