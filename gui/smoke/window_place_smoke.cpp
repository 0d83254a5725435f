// The operator's place of a window, kept exactly: a window moved and sized
// by the operator, closed and opened again several times, opens each time
// where it was left, and what is stored does not creep. Under a real X
// server of its own (Xvfb), with a window manager that puts frames around
// the windows, or without one; each case skips when the machine has no Xvfb
// (or no window manager). The positions are read from the X server itself,
// not from Qt.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/paths.h"
#include "gui/qt_app.h"
#include "gui/renderer.h"
#include "sim/machine_control.h"
#include "station/station.h"
#include "store/demo_captions.h"
#include "store/demo_install.h"
#include "store/window_places.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/form_desc.h"

namespace {

std::optional<std::string> FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) ::close(fd);
  ::execv(args[0], args.data());
  ::_exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// An X server of the test's own, and a window manager on it when asked.
class XSession {
 public:
  ~XSession() {
    Stop(wm_);
    Stop(server_);
  }
  // The reason it could not start (empty: started).
  std::string Start(bool withWindowManager) {
    const auto xvfb = FindProgram("Xvfb");
    if (!xvfb) return "no Xvfb on this machine";
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    server_ = Spawn({*xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                     "-nolisten", "tcp"},
                    fds[1]);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return "Xvfb did not start";
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (withWindowManager) {
      const auto openbox = FindProgram("openbox");
      if (!openbox) return "no window manager (openbox) on this machine";
      wm_ = Spawn({*openbox, "--sm-disable"});
      // Ready once it has said which window manager runs.
      if (!WaitForWindowManager()) return "the window manager did not start";
    }
    return {};
  }
  const std::string& Display() const { return display_; }

 private:
  bool WaitForWindowManager() {
    xcb_connection_t* x = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(x)) return false;
    const xcb_intern_atom_cookie_t ck = xcb_intern_atom(x, 0, 24, "_NET_SUPPORTING_WM_CHECK");
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(x, ck, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    bool up = false;
    for (int i = 0; i < 100 && !up && atom; ++i) {
      xcb_get_property_reply_t* p = xcb_get_property_reply(
          x, xcb_get_property(x, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      up = p && xcb_get_property_value_length(p) > 0;
      std::free(p);
      if (!up) ::usleep(50000);
    }
    std::free(atom);
    xcb_disconnect(x);
    ::usleep(200000);
    return up;
  }
  pid_t server_ = -1, wm_ = -1;
  std::string display_;
};

// A connection of its own to the X server: where a window really is, and
// the operator's hands moving it (a request the window manager carries out,
// as when the operator drags it).
class XProbe {
 public:
  explicit XProbe(const std::string& display) : x_(xcb_connect(display.c_str(), nullptr)) {}
  ~XProbe() { xcb_disconnect(x_); }
  // The client area's top left corner on the screen.
  QPoint ClientAt(xcb_window_t w) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    xcb_translate_coordinates_reply_t* r =
        xcb_translate_coordinates_reply(x_, xcb_translate_coordinates(x_, w, root, 0, 0), nullptr);
    const QPoint at = r ? QPoint(r->dst_x, r->dst_y) : QPoint(-1, -1);
    std::free(r);
    return at;
  }
  void MoveResize(xcb_window_t w, QPoint at, QSize size) {
    const uint32_t values[] = {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y()),
                               static_cast<uint32_t>(size.width()),
                               static_cast<uint32_t>(size.height())};
    xcb_configure_window(x_, w,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(x_);
  }

 private:
  xcb_connection_t* x_;
};

std::vector<std::unique_ptr<dp::gui::Renderer>> renderers_;

// The window system's events and the program's loop for that long (real
// time; the program's own clock, virtual or real, moves as much).
bool gVirtual = false;
void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (gVirtual)
      dp::ui::EventLoop::Get().RunFor(0.01);
    else
      dp::ui::EventLoop::Get().RunDue();
    ::usleep(5000);
  }
}

// 19200 x 12000 twips: 1280 x 800 pixels at the base scale; its code centres
// it, as the station's main window does.
constexpr const char* kMain = R"(
[form]
caption = "Main"
width = 19200
height = 12000

[[control]]
kind = "label"
name = "Label1"
left = 1500
top = 1500
width = 3000
height = 900
caption = "250.00"
)";

// The window kMain on a root of its own, rendered with its place remembered.
struct PlacedMain {
  explicit PlacedMain(const XSession& session) : probe(session.Display()) {}

  QTemporaryDir dir;
  const bool rooted = Root(dir);
  const dp::ui::FormDesc desc = dp::ui::ParseFormDesc(kMain, "main.toml");
  dp::ui::Form form{"Main", desc};
  dp::gui::Renderer renderer{nullptr, /*remember=*/true};
  XProbe probe;

  // Opened centred, as its code does, then left to the window manager's
  // placing, the check of the frame after it and a save.
  dp::gui::FormWindow& Open() {
    form.Load();
    form.CenterOnScreen();
    form.Show();
    Pump(1500);
    return *renderer.WindowOf(form);
  }

 private:
  static bool Root(const QTemporaryDir& d) {
    if (!d.isValid()) return false;
    dp::SetRoots({d.path().toStdString(), (d.path() + "/network").toStdString()});
    return true;
  }
};

void OpenMoveCloseReopen(const XSession& session, QSize operatorSize) {
  PlacedMain m(session);
  ASSERT_TRUE(m.rooted);
  dp::ui::Form& form = m.form;
  XProbe& probe = m.probe;
  dp::gui::FormWindow& first = m.Open();
  // The operator makes it smaller and puts it at 300,120 (its frame's corner).
  probe.MoveResize(static_cast<xcb_window_t>(first.winId()), QPoint(300, 120), operatorSize);
  Pump(2500);  // the place is saved once the moving has stopped (1 s)
  const QPoint left = probe.ClientAt(static_cast<xcb_window_t>(first.winId()));
  const QSize size = first.size();
  const auto saved = dp::store::ReadWindowPlace("Main");
  ASSERT_TRUE(saved) << "the operator's place is saved";
  std::printf("left by the operator: client at %d,%d, %dx%d; saved %d,%d %dx%d\n", left.x(),
              left.y(), size.width(), size.height(), saved->left, saved->top, saved->width,
              saved->height);
  EXPECT_EQ(size, operatorSize);

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("opened again, time " + std::to_string(round));
    form.Unload();
    Pump(200);
    dp::gui::FormWindow& w = m.Open();
    const QPoint at = probe.ClientAt(static_cast<xcb_window_t>(w.winId()));
    const auto now = dp::store::ReadWindowPlace("Main");
    ASSERT_TRUE(now);
    std::printf("opened again (%d): client at %d,%d, %dx%d; stored %d,%d %dx%d\n", round, at.x(),
                at.y(), w.width(), w.height(), now->left, now->top, now->width, now->height);
    EXPECT_EQ(at, left) << "where the operator left it";
    EXPECT_EQ(w.size(), size);
    EXPECT_EQ(now->left, saved->left) << "stored place crept";
    EXPECT_EQ(now->top, saved->top);
    EXPECT_EQ(now->width, saved->width);
    EXPECT_EQ(now->height, saved->height);
  }
  form.Unload();
  Pump(100);
}

// Maximised by the operator and closed: it opens maximised, and made normal
// again it is where the operator had left it.
TEST(WindowPlace, MaximisedGoesBackToTheOperatorsPlace) {
  XSession session;
  if (const std::string why = session.Start(/*withWindowManager=*/true); !why.empty())
    GTEST_SKIP() << why;
  dp::gui::EnsureApplication(/*offscreen=*/false);
  PlacedMain m(session);
  ASSERT_TRUE(m.rooted);
  dp::ui::Form& form = m.form;
  dp::gui::Renderer& renderer = m.renderer;
  XProbe& probe = m.probe;
  dp::gui::FormWindow& first = m.Open();
  probe.MoveResize(static_cast<xcb_window_t>(first.winId()), QPoint(300, 120), QSize(1000, 640));
  Pump(2500);
  const QPoint left = probe.ClientAt(static_cast<xcb_window_t>(first.winId()));
  first.setWindowState(Qt::WindowMaximized);  // the title bar's button
  Pump(2500);
  ASSERT_TRUE(first.isMaximized());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("opened again, time " + std::to_string(round));
    form.Unload();
    Pump(200);
    dp::gui::FormWindow& w = m.Open();
    EXPECT_TRUE(w.isMaximized());
    const auto now = dp::store::ReadWindowPlace("Main");
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->maximized);
    std::printf("opened again maximised (%d): stored %d,%d %dx%d\n", round, now->left, now->top,
                now->width, now->height);
  }
  dp::gui::FormWindow& w = *renderer.WindowOf(form);
  w.setWindowState(Qt::WindowNoState);
  Pump(1500);
  const QPoint at = probe.ClientAt(static_cast<xcb_window_t>(w.winId()));
  std::printf("made normal: client at %d,%d (left at %d,%d), %dx%d\n", at.x(), at.y(), left.x(),
              left.y(), w.width(), w.height());
  EXPECT_EQ(at, left);
  EXPECT_EQ(w.size(), QSize(1000, 640));
  form.Unload();
  Pump(100);
}

// Each case in a process of its own (one X session, one application): the
// operator's sizes are a window well inside the screen, and one that nearly
// fills it (as the main window does).
void EachSize(bool withWindowManager) {
  XSession session;
  if (const std::string why = session.Start(withWindowManager); !why.empty()) GTEST_SKIP() << why;
  dp::gui::EnsureApplication(/*offscreen=*/false);
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  for (QSize size : {QSize(1000, 640), QSize(1580, 900)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    OpenMoveCloseReopen(session, size);
  }
}

// The station's own main window, started, moved, ended and started again.
TEST(WindowPlace, MainWindowKeptExactlyUnderAWindowManager) {
  XSession session;
  if (const std::string why = session.Start(/*withWindowManager=*/true); !why.empty())
    GTEST_SKIP() << why;
  dp::gui::EnsureApplication(/*offscreen=*/false);
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path root = dir.filePath("c").toStdString();
  std::filesystem::create_directories(root);
  dp::SetRoots({root, root / "network"});
  dp::VirtualClock clock(dp::DateTime{2026, 1, 5, 8, 0, 0, 0});
  dp::InstallClock(&clock);
  gVirtual = true;
  dp::CreateDemoInstallation();
  dp::store::WriteDemoCaptionFiles();
  auto machine = dp::sim::CreateVirtualMachine();
  XProbe probe(session.Display());
  auto start = [&]() -> dp::gui::FormWindow* {
    auto renderer = std::make_unique<dp::gui::Renderer>(nullptr, /*remember=*/true);
    dp::station::StartStation();
    Pump(1500);
    dp::ui::Form* main = dp::ui::Desktop::Get().FindForm("QXADWb");
    renderers_.push_back(std::move(renderer));
    return main ? renderers_.back()->WindowOf(*main) : nullptr;
  };
  auto end = [&] {
    dp::ui::Desktop::Get().EndProgram();
    Pump(300);
    renderers_.clear();
  };
  dp::gui::FormWindow* w = start();
  ASSERT_NE(w, nullptr);
  probe.MoveResize(static_cast<xcb_window_t>(w->winId()), QPoint(300, 120), QSize(1500, 900));
  Pump(2500);
  const QPoint left = probe.ClientAt(static_cast<xcb_window_t>(w->winId()));
  const QSize size = w->size();
  const auto saved = dp::store::ReadWindowPlace("QXADWb");
  ASSERT_TRUE(saved);
  std::printf("left by the operator: client at %d,%d, %dx%d; saved %d,%d %dx%d\n", left.x(),
              left.y(), size.width(), size.height(), saved->left, saved->top, saved->width,
              saved->height);
  end();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("started again, time " + std::to_string(round));
    w = start();
    ASSERT_NE(w, nullptr);
    const QPoint at = probe.ClientAt(static_cast<xcb_window_t>(w->winId()));
    const auto now = dp::store::ReadWindowPlace("QXADWb");
    ASSERT_TRUE(now);
    std::printf("started again (%d): client at %d,%d, %dx%d; stored %d,%d %dx%d\n", round, at.x(),
                at.y(), w->width(), w->height(), now->left, now->top, now->width, now->height);
    EXPECT_EQ(at, left);
    EXPECT_EQ(w->size(), size);
    EXPECT_EQ(now->left, saved->left) << "stored place crept";
    EXPECT_EQ(now->top, saved->top);
    end();
  }
  gVirtual = false;
  dp::InstallClock(nullptr);
}

TEST(WindowPlace, KeptExactlyUnderAWindowManager) { EachSize(/*withWindowManager=*/true); }

TEST(WindowPlace, KeptExactlyWithoutFrames) { EachSize(/*withWindowManager=*/false); }

}  // namespace
