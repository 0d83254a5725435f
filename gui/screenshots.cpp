// Screenshots of forms as PNG files, with or without a running Qt loop.
#include <QPixmap>
#include <string>

#include "gui/form_window.h"
#include "gui/gui.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "ui/screenshot.h"

namespace dp::gui {

namespace {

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
    FormWindow picture(form, /*interactive=*/false, Scale::OfScreen());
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

}  // namespace dp::gui
