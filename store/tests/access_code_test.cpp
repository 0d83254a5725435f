// Access codes: a new installation accepts exactly the built-in codes, the
// settings file can replace them by other hashes, nothing is kept in the
// clear, and the label shortcuts stay off unless the setting allows them.
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "store/access_code.h"
#include "store/app_settings.h"

namespace dp::store::test {
namespace {

namespace fs = std::filesystem;

class AccessCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("dp_access_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "KORTEXE" / "QXDAT");
    saved_ = Roots();
    SetRoots({root_, root_ / "net"});
    LoadAppSettings();
  }
  void TearDown() override {
    SetRoots(saved_);
    fs::remove_all(root_);
    LoadAppSettings();
  }
  void WriteSettings(const std::string& text) {
    std::ofstream(root_ / "KORTEXE" / "QXDAT" / "dyeprep.toml") << text;
    LoadAppSettings();
  }
  fs::path root_;
  PathRoots saved_;
};

TEST_F(AccessCodeTest, NewInstallationAcceptsExactlyTheBuiltInCodes) {
  struct Case {
    AccessCode which;
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {AccessCode::Settings, "5820396147*", true},
      {AccessCode::Settings, "5820396147", false},
      {AccessCode::Settings, " 5820396147*", false},  // exact: the caller trims where it must
      {AccessCode::Settings, "5820396147**", false},
      {AccessCode::Settings, "", false},
      {AccessCode::Settings, "8061739258", false},
      {AccessCode::BalanceCalibration, "8061739258", true},
      {AccessCode::BalanceCalibration, "5820396147*", false},
      {AccessCode::BalanceCoefficients, "27485029174", true},
      {AccessCode::BalanceCoefficients, "2748502917", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsAccessCode(c.which, c.text), c.ok)
        << static_cast<int>(c.which) << " \"" << c.text << "\"";
}

TEST_F(AccessCodeTest, SettingsFileHoldsHashesNotCodes) {
  const std::string hash = HashAccessCode("1234");
  ASSERT_TRUE(LooksLikeCodeHash(hash));
  EXPECT_EQ(hash.find("1234"), std::string::npos);
  // One key is set, so the checks below show that a hash replaces its own code and leaves the
  // others at their defaults.
  WriteSettings("[access]\nsettings = \"" + hash + "\"\n");
  EXPECT_TRUE(IsAccessCode(AccessCode::Settings, "1234"));
  EXPECT_FALSE(IsAccessCode(AccessCode::Settings, "5820396147*"));
  // The other codes keep their defaults.
  EXPECT_TRUE(IsAccessCode(AccessCode::BalanceCalibration, "8061739258"));
}

TEST_F(AccessCodeTest, ACodeInTheClearOrADamagedFileKeepsTheDefaults) {
  // Three ways to be unusable: a string that is not a hash, a header without its closing bracket
  // so the file does not parse, and values of the wrong type.
  for (const char* text : {"[access]\nsettings = \"1234\"\n", "[access\nsettings = \"$argon2id$",
                           "[access]\nsettings = 1234\nshortcuts = \"yes\"\n"}) {
    WriteSettings(text);
    EXPECT_TRUE(IsAccessCode(AccessCode::Settings, "5820396147*")) << text;
    EXPECT_FALSE(IsAccessCode(AccessCode::Settings, "1234")) << text;
    EXPECT_FALSE(AccessShortcutsAllowed()) << text;
  }
}

// A hash edited by hand to ask for gigabytes or millions of passes would
// exhaust the memory or stall the window at every check: a stored hash that
// asks for more than 16 passes or 64 MiB accepts no code at all (and never
// lets the built-in code back in).
TEST_F(AccessCodeTest, StoredHashAskingTooMuchAcceptsNoCode) {
  struct Case {
    unsigned long long passes;
    size_t bytes;
    bool accepted;
  };
  const Case cases[] = {
      {2, 1u << 20, true},  {16, 1u << 20, true},  {17, 1u << 20, false},
      {1, 64u << 20, true}, {1, 65u << 20, false},
  };
  ASSERT_GE(sodium_init(), 0);
  for (const Case& c : cases) {
    char hash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(
        crypto_pwhash_str_alg(hash, "1234", 4, c.passes, c.bytes, crypto_pwhash_ALG_ARGON2ID13), 0);
    WriteSettings(std::string("[access]\nsettings = \"") + hash + "\"\n");
    EXPECT_EQ(IsAccessCode(AccessCode::Settings, "1234"), c.accepted) << hash;
    EXPECT_FALSE(IsAccessCode(AccessCode::Settings, "5820396147*")) << hash;
  }
  // Hand-edited cost fields beyond the limits end at once (four billion
  // passes would run for days).
  for (const char* cost : {"m=4194304,t=2,p=1", "m=1024,t=4000000000,p=1", "m=1024,t=2,p=200"}) {
    WriteSettings(std::string("[access]\nsettings = \"$argon2id$v=19$") + cost +
                  "$QIv7pkz+RUixf96KrkE/ZA$TtnsE89rk12cGF6lJLI0D2Lt9zFm1YaC/e91X/RYdYk\"\n");
    EXPECT_FALSE(IsAccessCode(AccessCode::Settings, "5820396147*")) << cost;
  }
}

TEST_F(AccessCodeTest, RepeatedChecksOfTheSameTextCostNothing) {
  // The counter runs on across tests, so the expectations compare with its value here.
  const long before = AccessCodeHashChecks();
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(IsAccessCode(AccessCode::Settings, "5820396147*"));
  EXPECT_EQ(AccessCodeHashChecks(), before + 1);
  // Another text is hashed once, and so is the code again after it.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsAccessCode(AccessCode::Settings, "x"));
  EXPECT_TRUE(IsAccessCode(AccessCode::Settings, "5820396147*"));
  // Three hashes since the start: the code, then "x" once for its three tries, then the code
  // again. The repeat shows that just the latest text is remembered, and the single hash for "x"
  // that refusals are remembered too.
  EXPECT_EQ(AccessCodeHashChecks(), before + 3);
  // An empty box is never hashed.
  EXPECT_FALSE(IsAccessCode(AccessCode::Settings, ""));
  EXPECT_EQ(AccessCodeHashChecks(), before + 3);
}

TEST_F(AccessCodeTest, ShortcutsAreOffUnlessAllowed) {
  EXPECT_FALSE(AccessShortcutsAllowed());
  EXPECT_EQ(AccessShortcutText(AccessCode::Settings), "");
  WriteSettings("[access]\nshortcuts = true\n");
  ASSERT_TRUE(AccessShortcutsAllowed());
  // The shortcut text stands in for a code, so it must unlock its own purpose and no other.
  const std::string t = AccessShortcutText(AccessCode::Settings);
  EXPECT_EQ(t.size(), 12u);
  EXPECT_TRUE(IsAccessCode(AccessCode::Settings, t));
  EXPECT_FALSE(IsAccessCode(AccessCode::BalanceCalibration, t));
  EXPECT_EQ(AccessShortcutText(AccessCode::Settings), t);  // the same for the whole run
  // Switched off again: the text no longer unlocks.
  WriteSettings("[access]\nshortcuts = false\n");
  // The text obtained earlier is tried again, so the setting has to be consulted at the check and
  // not just when the text is handed out.
  EXPECT_FALSE(IsAccessCode(AccessCode::Settings, t));
}

TEST_F(AccessCodeTest, RecipeProgramCommandLineIsASetting) {
  EXPECT_EQ(TheAppSettings().recipeEntryCommand, "c:\\kortexe\\qxkort.exe P");
  // Single quotes make a TOML literal string, in which the path's backslashes are not escapes.
  WriteSettings("[programs]\nrecipe_entry = 'c:\\kortexe\\other.exe /x'\n");
  EXPECT_EQ(TheAppSettings().recipeEntryCommand, "c:\\kortexe\\other.exe /x");
  // An empty command counts as not set and brings the default back.
  WriteSettings("[programs]\nrecipe_entry = ''\n");
  EXPECT_EQ(TheAppSettings().recipeEntryCommand, "c:\\kortexe\\qxkort.exe P");
}

}  // namespace
}  // namespace dp::store::test
