// Speed of the front-end at the main window's pace: one status-refresh tick
// changes about 60 captions and colours of a form of 300 labels. Measured
// twice: the widgets taking the changes (the window hidden), and the same
// with the repaint of what changed (the window shown on Qt's offscreen
// platform). The tick runs every 30 ms; the front-end's part should stay
// well under 1 ms. Beside them, the run recolouring the whole window (every
// control shown against the new background), which happens a few times a
// batch and should stay within a tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <memory>
#include <string>

#include "core/clock.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "ui/form.h"
#include "ui/form_desc.h"

namespace {

constexpr int kLabels = 300;
constexpr int kChangesPerTick = 60;

const dp::ui::FormDesc& BigForm() {
  static const dp::ui::FormDesc d = dp::ui::ParseFormDesc(R"(
[form]
caption = "狀態"
width = 19050
height = 11300
backcolor = 8

[[control]]
kind = "label"
name = "Label4"
index = 0
count = 300
columns = 20
dx = 900
dy = 700
left = 120
top = 120
width = 870
height = 660
caption = "---"
fontsize = 12
bold = true
align = "right"
backcolor = 0
forecolor = 15
)",
                                                          "big.toml");
  return d;
}

class StatusForm final : public dp::ui::Form {
 public:
  StatusForm() : dp::ui::Form("Status", BigForm()) {}
};

// One tick's changes: every fifth label gets a new number, every other of
// those a new background (as the run colours the balances).
void Tick(StatusForm& f, int n, int changes) {
  for (int i = 0; i < changes; ++i) {
    dp::ui::Control& c = f("Label4", (i * 5) % kLabels);
    c.SetCaption(std::to_string((n * 37 + i * 11) % 3000) + "." + std::to_string(n % 100));
    if (i % 2 == 0) c.SetBackColor((n + i) % 2 ? 12 : 10);
  }
}

void Run(benchmark::State& state, bool shown) {
  dp::gui::EnsureApplication(/*offscreen=*/true);
  dp::VirtualClock clock;
  dp::InstallClock(&clock);
  auto form = std::make_unique<StatusForm>();
  dp::gui::Renderer renderer(dp::gui::Scale(96));
  if (shown)
    form->Show();
  else
    form->Load();
  QWidget* window = renderer.WindowOf(*form);
  QCoreApplication::processEvents();
  int n = 0;
  for (auto _ : state) {
    Tick(*form, ++n, static_cast<int>(state.range(0)));
    if (shown) {
      // Paint what changed now, as the next frame would.
      QEvent update(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(window, &update);
    }
  }
  state.counters["changes_per_tick"] = static_cast<double>(state.range(0));
  form.reset();
  dp::InstallClock(nullptr);
}

void BM_WindowRecoloured(benchmark::State& state) {
  dp::gui::EnsureApplication(/*offscreen=*/true);
  dp::VirtualClock clock;
  dp::InstallClock(&clock);
  auto form = std::make_unique<StatusForm>();
  dp::gui::Renderer renderer(dp::gui::Scale(96));
  form->Show();
  QCoreApplication::processEvents();
  int n = 0;
  // The laid-out grey, the pour's red, the result's blue, black.
  const int colours[] = {8, 12, 1, 0};
  for (auto _ : state) form->SetBackColor(dp::Color::Palette(colours[++n % 4]));
  form.reset();
  dp::InstallClock(nullptr);
}

void BM_TickLabelUpdates(benchmark::State& state) { Run(state, false); }
void BM_TickLabelUpdatesAndRepaint(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_TickLabelUpdates)->Arg(kChangesPerTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickLabelUpdatesAndRepaint)
    ->Arg(1)
    ->Arg(kChangesPerTick)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecoloured)->Unit(benchmark::kMicrosecond);

}  // namespace
