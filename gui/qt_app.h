// The one QApplication of the process. The windowed program creates it on
// the platform the session offers; the headless scenario runner, which has no
// Qt loop of its own, gets one on the offscreen platform the first time it
// asks for a screenshot.
#pragma once

#include <QString>

#include "gui/gui.h"

class QApplication;

namespace dp::gui {

// The application, created on first use. When it has to be created here and
// offscreen is true, it runs on Qt's offscreen platform whatever the
// environment says. Never destroyed: forms and widgets may outlive main().
QApplication& EnsureApplication(bool offscreen);

// The font family the windows use (one with the Traditional Chinese glyphs
// of the built-in captions when installed).
// True on Qt's offscreen platform (screenshots, tests): no window manager,
// so nothing to raise and no size hints to pass on.
bool OnOffscreenPlatform();

// Chosen once, when first asked (the application must exist).
const QString& UiFontFamily();

}  // namespace dp::gui
