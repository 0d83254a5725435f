// Screenshots of forms as PNG files, with or without a running Qt loop.
#include <QPixmap>
#include <algorithm>
#include <string>

#include "gui/form_window.h"
#include "gui/gui.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "gui/window_fit.h"
#include "ui/screenshot.h"

namespace dp::gui {

namespace {

QSize gPictureScreen;

// A picture drawn for a screen: fitted to it at the zoom of the program's
// first loaded form (its main window), as the renderer would open it.
Sizing PictureSizing(const Scale& scale) {
  Sizing s;
  if (gPictureScreen.isEmpty()) return s;  // the base scale
  s.fit = true;
  s.area = QRect(QPoint(0, 0), gPictureScreen);
  for (ui::Form* f : ui::Desktop::Get().Forms()) {
    if (!f->IsLoaded()) continue;
    s.stationZoom = FitZoom(QSize(std::max(1, scale.Px(f->Width())), std::max(1, scale.Px(f->Height()))), gPictureScreen);
    break;
  }
  return s;
}

bool Shoot(ui::Form& form, const std::string& path, std::string& error) {
  if (!form.IsLoaded()) {
    error = "form " + form.Name() + " is not loaded";
    return false;
  }
  EnsureApplication(/*offscreen=*/true);
  QPixmap shot;
  Renderer* r = Renderer::Active();
  if (FormWindow* w = r ? r->WindowOf(form) : nullptr) {
    shot = w->grab();
  } else {
    // No window of the form: a picture of it built from its state now.
    const Scale scale = Scale::OfScreen();
    FormWindow picture(form, /*interactive=*/false, scale, PictureSizing(scale));
    shot = picture.grab();
  }
  if (shot.isNull()) {
    error = "form " + form.Name() + " could not be drawn";
    return false;
  }
  if (!shot.save(QString::fromStdString(path), "PNG")) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

void InstallScreenshots() { ui::SetScreenshotFn(&Shoot); }

void DrawPicturesForScreen(int width, int height) { gPictureScreen = QSize(width, height); }

}  // namespace dp::gui
