// The operator's window places in [windows] of the settings file: saved and
// read back, the engineer's other settings and comments left as they were,
// and a damaged file never overwritten.
#include "store/app_settings.h"
#include "store/window_places.h"
#include "store_fixture.h"

namespace dp::testing {
namespace {

class WindowPlacesTest : public StoreTest {};

TEST_F(WindowPlacesTest, SavedPlacesComeBackAndTheRestOfTheFileStays) {
  EXPECT_FALSE(store::ReadWindowPlace("QXADWb")) << "no file yet";
  const std::string engineer =
      "# set by the service engineer\n[access]\nshortcuts = true  # for the trial\n";
  SetBytes(store::kAppSettingsPath, engineer);

  store::WindowPlace p{"1920x1080", 12, 0, 1821, 1080, false};
  std::string error;
  ASSERT_TRUE(store::SaveWindowPlace("QXADWb", p, error)) << error;
  p = {"1280x800", 400, 300, 300, 200, true};
  ASSERT_TRUE(store::SaveWindowPlace("w300", p, error)) << error;
  p.left = 410;  // moved again: its one line is rewritten
  ASSERT_TRUE(store::SaveWindowPlace("w300", p, error)) << error;

  const std::string text = Bytes(store::kAppSettingsPath);
  EXPECT_EQ(text.rfind(engineer, 0), 0u) << text;
  auto main = store::ReadWindowPlace("QXADWb");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->screen, "1920x1080");
  EXPECT_EQ(main->left, 12);
  EXPECT_EQ(main->width, 1821);
  EXPECT_EQ(main->height, 1080);
  EXPECT_FALSE(main->maximized);
  auto dialog = store::ReadWindowPlace("w300");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->left, 410);
  EXPECT_TRUE(dialog->maximized);
  store::LoadAppSettings();
  EXPECT_TRUE(store::TheAppSettings().shortcuts) << "the other settings still read";
}

TEST_F(WindowPlacesTest, ADamagedFileIsNeverOverwritten) {
  const std::string damaged = "[access\nshortcuts = tru\n";
  SetBytes(store::kAppSettingsPath, damaged);
  std::string error;
  EXPECT_FALSE(store::SaveWindowPlace("QXADWb", {"1920x1080", 0, 0, 100, 100, false}, error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(Bytes(store::kAppSettingsPath), damaged);
  EXPECT_FALSE(store::ReadWindowPlace("QXADWb"));
  // A name that is not a plain key is refused, not written.
  SetBytes(store::kAppSettingsPath, "");
  EXPECT_FALSE(
      store::SaveWindowPlace("a = 1\n[access]", {"1920x1080", 0, 0, 100, 100, false}, error));
  EXPECT_EQ(Bytes(store::kAppSettingsPath), "");
}

}  // namespace
}  // namespace dp::testing
