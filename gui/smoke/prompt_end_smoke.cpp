// The windowed program ends promptly when the operator ends it, also on a
// serial line that opens but never answers (the simulated machine with its
// `silent` fault), where every request of a poll tick waits its full reply
// time: END on the main window, and Yes to the closing question, each end
// the program within a second (asserted generously: 2 s). Real time, on
// Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "core/clock.h"
#include "core/paths.h"
#include "gui/gui.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "plc/serial_devices.h"
#include "sim/pty_machine.h"
#include "station/station.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "ui/form.h"

namespace {

// The main window's view of a control, once the window is up.
QWidget* MainView(const char* name, int index) {
  dp::ui::Form* main = dp::ui::Desktop::Get().FindForm("QXADWb");
  dp::gui::Renderer* r = dp::gui::Renderer::Active();
  if (!main || !main->IsVisible() || !r) return nullptr;
  dp::gui::FormWindow* w = r->WindowOf(*main);
  if (!w) return nullptr;
  if (!name) return w;
  dp::ui::Control* c = main->Find(name, index);
  return c ? w->ViewOf(*c) : nullptr;
}

// Runs the program on a silent line; act() is asked every 50 ms from 1.5 s
// on and returns true once it did what ends the program. Returns the
// seconds from then until the program's windows were gone.
double SecondsToEnd(const std::function<bool()>& act) {
  dp::gui::EnsureApplication(/*offscreen=*/true);
  QTemporaryDir dir;
  EXPECT_TRUE(dir.isValid());
  const std::filesystem::path root = dir.filePath("c").toStdString();
  std::filesystem::create_directories(root);
  dp::SetRoots({root, root / "network"});
  dp::CreateDemoInstallation();
  dp::store::WriteDemoCaptionFiles();

  std::string error;
  dp::sim::PtyOptions options;
  options.link = dir.filePath("plc").toStdString();
  auto machine = dp::sim::PtyMachine::Start(options, error);
  EXPECT_TRUE(machine) << error;
  if (!machine) return 1e9;
  EXPECT_TRUE(machine->Command({"fault", "silent"}, error)) << error;
  dp::plc::SerialDeviceMap map;
  map.explicitList = true;
  map.devices[1] = machine->DevicePath();
  dp::plc::SetSerialDevices(map);

  double acted = -1;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (acted < 0 && act()) acted = dp::TheClock().Monotonic();
  });
  QTimer::singleShot(1500, &poll, [&poll] { poll.start(); });

  dp::gui::WindowsRun run;
  run.start = [] { dp::station::StartStation(); };
  run.seconds = 20;  // a program that does not end fails, not hangs
  dp::gui::RunWindows(run);
  const double took = dp::TheClock().Monotonic() - acted;
  EXPECT_GE(acted, 0) << "the program ended before it was asked to";
  std::printf("ended %.0f ms after it was asked to\n", took * 1000);
  return took;
}

TEST(PromptEnd, EndButton) {
  const double took = SecondsToEnd([] {
    auto* end = qobject_cast<QPushButton*>(MainView("Command1", 0));
    if (!end || !end->isEnabled()) return false;
    end->click();
    return true;
  });
  EXPECT_LT(took, 2.0);
}

TEST(PromptEnd, YesToTheClosingQuestion) {
  bool asked = false;
  const double took = SecondsToEnd([&asked] {
    if (!asked) {
      if (QWidget* w = MainView(nullptr, 0)) {
        w->close();  // the window's close button: the program asks first
        asked = true;
      }
      return false;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->button(QMessageBox::Yes)) return false;
    box->button(QMessageBox::Yes)->click();
    return true;
  });
  EXPECT_LT(took, 2.0);
}

}  // namespace
