// The installed screenshot function.
#include "ui/screenshot.h"

namespace dp::ui {

namespace {
// Keeps two separately installed functions, one for a single form and one for the whole screen,
// and forwards calls to them.
ScreenshotFn gFn;
ScreenScreenshotFn gScreenFn;
}  // namespace

void SetScreenshotFn(ScreenshotFn fn) { gFn = std::move(fn); }

bool Screenshot(Form& form, const std::string& pngPath, std::string& error) {
  // Calling an empty std::function would throw, so its absence is reported as an error instead.
  if (!gFn) {
    error = "no front-end for screenshots in this build";
    return false;
  }
  return gFn(form, pngPath, error);
}

void SetScreenScreenshotFn(ScreenScreenshotFn fn) { gScreenFn = std::move(fn); }

bool ScreenScreenshot(const std::string& pngPath, std::string& error) {
  if (!gScreenFn) {
    error = "no front-end for screenshots in this build";
    return false;
  }
  return gScreenFn(pngPath, error);
}

}  // namespace dp::ui
