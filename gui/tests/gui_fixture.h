// Shared fixture of the front-end tests: a QApplication on the offscreen
// platform, a clean event loop and desktop, and a form that logs what its
// handlers saw, built from a small description of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/form_desc.h"

namespace dp::gui::test {

class LogForm : public ui::Form {
 public:
  LogForm(std::string name, const ui::FormDesc& desc) : ui::Form(std::move(name), desc) {}
  std::vector<std::string> log;
  bool refuseClose = false;
  // Runs in KeyPress before the default editing; may change the key.
  std::function<void(ui::Control&, int&)> keyPress;
  std::function<void(ui::Control&)> click;

 protected:
  void OnClick(ui::Control& c) override {
    log.push_back("Click " + c.Id());
    if (click) click(c);
  }
  void OnGotFocus(ui::Control& c) override { log.push_back("GotFocus " + c.Id()); }
  void OnLostFocus(ui::Control& c) override { log.push_back("LostFocus " + c.Id()); }
  void OnKeyDown(ui::Control& c, int& k) override {
    log.push_back("KeyDown " + c.Id() + " " + std::to_string(k));
  }
  void OnKeyPress(ui::Control& c, int& k) override {
    log.push_back("KeyPress " + c.Id() + " " + std::to_string(k));
    if (keyPress) keyPress(c, k);
  }
  void OnChange(ui::Control& c) override { log.push_back("Change " + c.Id() + " " + c.Text()); }
  void OnActivate() override { log.push_back("Activate"); }
  void OnQueryUnload(bool& cancel, bool fromUser) override {
    log.push_back(fromUser ? "QueryUnload(user)" : "QueryUnload");
    cancel = refuseClose;
  }
  void OnUnload() override { log.push_back("Unload"); }
};

class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(/*offscreen=*/true); }
  void SetUp() override {
    InstallClock(&clock_);
    ui::EventLoop::Get().Reset();
    ui::Desktop::Get().ResetEnded();
    ui::Desktop::Get().SetActive(nullptr);
  }
  void TearDown() override {
    renderer_.reset();
    forms_.clear();
    ui::EventLoop::Get().Reset();
    InstallClock(nullptr);
  }

  // A form from a description (kept for the form's life), loaded.
  LogForm& MakeForm(const std::string& name, const std::string& toml) {
    descs_.push_back(std::make_unique<ui::FormDesc>(ui::ParseFormDesc(toml, name + ".toml")));
    forms_.push_back(std::make_unique<LogForm>(name, *descs_.back()));
    return *forms_.back();
  }
  Renderer& Render() {
    if (!renderer_) renderer_ = std::make_unique<Renderer>(Scale(96));
    return *renderer_;
  }
  FormWindow& WindowOf(const ui::Form& f) {
    FormWindow* w = Render().WindowOf(f);
    EXPECT_NE(w, nullptr) << "no window for " << f.Name();
    return *w;
  }
  template <class W>
  W* View(const ui::Form& f, std::string_view name, int index = 0) {
    ui::Control* c = f.Find(name, index);
    EXPECT_NE(c, nullptr) << name << "(" << index << ")";
    return c ? dynamic_cast<W*>(WindowOf(f).ViewOf(*c)) : nullptr;
  }
  // Runs the input the windows posted (and whatever is due).
  void RunInput() {
    for (int i = 0; i < 10 && ui::EventLoop::Get().RunDue(); ++i) {
    }
  }

  VirtualClock clock_;
  std::vector<std::unique_ptr<ui::FormDesc>> descs_;
  std::vector<std::unique_ptr<LogForm>> forms_;
  std::unique_ptr<Renderer> renderer_;
};

// Number of distinct colours in an image, and of pixels of one colour.
inline int DistinctColours(const QImage& img) {
  std::vector<QRgb> seen;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb p = img.pixel(x, y) | 0xff000000u;
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) {
        seen.push_back(p);
        if (seen.size() > 64) return static_cast<int>(seen.size());
      }
    }
  return static_cast<int>(seen.size());
}

inline int PixelsOf(const QImage& img, QColor c, const QRect& area = {}) {
  const QRect r = area.isNull() ? img.rect() : area.intersected(img.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if ((img.pixel(x, y) & 0xffffffu) == (c.rgb() & 0xffffffu)) ++n;
  return n;
}

}  // namespace dp::gui::test
