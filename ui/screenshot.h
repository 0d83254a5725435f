// Screenshots of forms, provided by the front-end when it is linked in (the
// scenario runner's `shot` and the headless demo use it without knowing Qt).
#pragma once

#include <functional>
#include <string>

namespace dp::ui {

class Form;

// Writes a PNG of the form as it would be shown; false with error set when
// no front-end is installed or the file cannot be written.
using ScreenshotFn = std::function<bool(Form&, const std::string& pngPath, std::string& error)>;
void SetScreenshotFn(ScreenshotFn fn);
bool Screenshot(Form& form, const std::string& pngPath, std::string& error);

// Writes a PNG of the whole screen: every shown window where it stands, the
// ones that stay on top drawn last (the scenario runner's `shot screen`).
using ScreenScreenshotFn = std::function<bool(const std::string& pngPath, std::string& error)>;
void SetScreenScreenshotFn(ScreenScreenshotFn fn);
bool ScreenScreenshot(const std::string& pngPath, std::string& error);

}  // namespace dp::ui
