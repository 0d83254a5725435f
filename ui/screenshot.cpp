// The installed screenshot function.
#include "ui/screenshot.h"

namespace dp::ui {

namespace {
ScreenshotFn gFn;
}

void SetScreenshotFn(ScreenshotFn fn) { gFn = std::move(fn); }

bool Screenshot(Form& form, const std::string& pngPath, std::string& error) {
  if (!gFn) {
    error = "no front-end for screenshots in this build";
    return false;
  }
  return gFn(form, pngPath, error);
}

}  // namespace dp::ui
