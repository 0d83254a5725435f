// Windows of the loaded forms, following the desktop's notifications.
#include <QGuiApplication>

#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "gui/window_fit.h"

namespace dp::gui {

namespace {
// Keeps one window for each loaded form and turns the desktop's notifications into calls on that
// window. Begin registers the renderer as an observer and replays the forms that are already
// loaded; from then on the handlers find the window in windows_ by the form's address, and a form
// without a window is passed over. The first form loaded goes through TellScreen before its window
// is built, because the zoom worked out there is part of the sizing handed to every window.
Renderer* gActive = nullptr;
}

Renderer::Renderer(QScreen* screen, bool remember) : scale_(Scale::OfScreen()) {
  sizing_.fit = true;
  sizing_.screen = screen ? screen : QGuiApplication::primaryScreen();
  sizing_.remember = remember;
  Begin();
}

Renderer::Renderer(Scale scale) : scale_(scale) { Begin(); }

void Renderer::Begin() {
  gActive = this;
  ui::Desktop::Get().AddObserver(this);
  for (ui::Form* f : ui::Desktop::Get().Forms()) {
    if (!f->IsLoaded()) continue;
    FormLoaded(*f);
    if (f->IsVisible()) FormShown(*f);
  }
}

Renderer::~Renderer() {
  // Unregistered first, so no notification arrives while the windows are being destroyed.
  ui::Desktop::Get().RemoveObserver(this);
  windows_.clear();
  if (gActive == this) gActive = nullptr;
}

Renderer* Renderer::Active() { return gActive; }

FormWindow* Renderer::WindowOf(const ui::Form& f) const {
  auto it = windows_.find(&f);
  return it == windows_.end() ? nullptr : it->second.get();
}

void Renderer::TellScreen(const ui::Form& first) {
  stationKnown_ = true;
  if (!sizing_.fit || !sizing_.screen) return;
  const QRect area = sizing_.screen->availableGeometry();
  const QMargins frame = OnOffscreenPlatform() ? QMargins() : QMargins(2, 32, 2, 2);
  const QSize formPx(std::max(1, scale_.Px(first.Width())), std::max(1, scale_.Px(first.Height())));
  sizing_.stationZoom = FitZoom(formPx, RoomFor(area, frame));
  // Twips covered by one pixel after zooming. With PxPerTwip at 1/15 and a zoom of 1.5 a pixel is
  // 10 twips, so an area 1920 pixels wide is told as 19200.
  const double twipsPerPx = 1.0 / (scale_.PxPerTwip() * sizing_.stationZoom);
  ui::Desktop::Get().SetScreen(static_cast<int>(area.width() * twipsPerPx),
                               static_cast<int>(area.height() * twipsPerPx));
}

void Renderer::FormLoaded(ui::Form& f) {
  if (!stationKnown_) TellScreen(f);
  windows_[&f] = std::make_unique<FormWindow>(f, /*interactive=*/true, scale_, sizing_);
}

void Renderer::FormUnloaded(ui::Form& f) {
  auto it = windows_.find(&f);
  if (it == windows_.end()) return;
  // Out of the map first: destroying the widgets must not find it again.
  std::unique_ptr<FormWindow> w = std::move(it->second);
  windows_.erase(it);
  w->HideForm();
}

void Renderer::FormShown(ui::Form& f) {
  if (FormWindow* w = WindowOf(f)) w->ShowForm();
}

void Renderer::FormHidden(ui::Form& f) {
  if (FormWindow* w = WindowOf(f)) w->HideForm();
}

void Renderer::FormChanged(ui::Form& f, ui::Prop p) {
  if (FormWindow* w = WindowOf(f)) w->ApplyForm(p);
}

void Renderer::ControlChanged(ui::Control& c, ui::Prop p) {
  if (FormWindow* w = WindowOf(c.form())) w->ApplyControl(c, p);
}

}  // namespace dp::gui
