// Screenshots of forms as PNG files, with or without a running Qt loop.
#include <QImage>
#include <QPainter>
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
    s.stationZoom =
        FitZoom(QSize(std::max(1, scale.Px(f->Width())), std::max(1, scale.Px(f->Height()))),
                gPictureScreen);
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

// Every shown form where it stands on the screen, drawn as pictures of their
// state in the order the desktop keeps them, the ones that stay on top last.
bool ShootScreen(const std::string& path, std::string& error) {
  EnsureApplication(/*offscreen=*/true);
  const QSize screen = gPictureScreen.isEmpty() ? QSize(1920, 1080) : gPictureScreen;
  QImage canvas(screen, QImage::Format_RGB32);
  canvas.fill(QColor(0x3a, 0x4a, 0x5a));
  QPainter p(&canvas);
  const Scale scale = Scale::OfScreen();
  for (bool topmost : {false, true}) {
    for (ui::Form* f : ui::Desktop::Get().Forms()) {
      if (!f->IsLoaded() || !f->IsVisible() || f->TopMost() != topmost) continue;
      FormWindow picture(*f, /*interactive=*/false, scale, PictureSizing(scale));
      const QPixmap shot = picture.grab();
      if (shot.isNull()) continue;
      p.drawPixmap(picture.pos(), shot);
      p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
      p.drawRect(QRect(picture.pos(), shot.size()).adjusted(0, 0, -1, -1));
    }
  }
  p.end();
  if (!canvas.save(QString::fromStdString(path), "PNG")) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

void InstallScreenshots() {
  ui::SetScreenshotFn(&Shoot);
  ui::SetScreenScreenshotFn(&ShootScreen);
}

void DrawPicturesForScreen(int width, int height) { gPictureScreen = QSize(width, height); }

}  // namespace dp::gui
