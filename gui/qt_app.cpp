// Creation of the process's QApplication and its look (font, style).
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/qt_app.h"

namespace dp::gui {

namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

QString ChooseFamily() {
  // The captions are Traditional Chinese: prefer a font that has them, so
  // they do not depend on the fallback chain of the host.
  const QStringList families = QFontDatabase::families();
  for (const char* f :
       {"WenQuanYi Micro Hei", "Noto Sans CJK TC", "Noto Sans TC", "AR PL UMing TW"})
    if (families.contains(QString::fromUtf8(f))) return QString::fromUtf8(f);
  return QApplication::font().family();
}

// The runtime folder this process made, removed when it ends; only the
// process that made it removes it (not a child forked from it).
char gRuntimeDir[4096] = {};
pid_t gRuntimeOwner = 0;

void RemoveRuntimeDir() {
  if (gRuntimeDir[0] == '\0' || ::getpid() != gRuntimeOwner) return;
  std::error_code ec;
  std::filesystem::remove_all(gRuntimeDir, ec);
  gRuntimeDir[0] = '\0';
}

// Qt wants a private runtime folder; a session without one (a service
// shell, a container) gets a fresh one of its own (mkdtemp: mode 0700, a
// name nobody could have made ready) in the temporary folder instead of a
// warning, and it goes again at the end of the program.
void EnsureRuntimeDir() {
  if (EnvSet("XDG_RUNTIME_DIR")) return;
  const char* tmp = std::getenv("TMPDIR");
  for (std::string base : {std::string(tmp && *tmp ? tmp : "/tmp"), std::string("/tmp")}) {
    std::string dir = base + "/dyeprep-runtime-XXXXXX";
    if (dir.size() >= sizeof gRuntimeDir || !::mkdtemp(dir.data())) continue;
    std::memcpy(gRuntimeDir, dir.c_str(), dir.size() + 1);
    gRuntimeOwner = ::getpid();
    ::setenv("XDG_RUNTIME_DIR", gRuntimeDir, 1);
    std::atexit(RemoveRuntimeDir);
    return;
  }
}

// The offscreen platform's screens when nothing else was asked for: the
// station's two usual monitors side by side, 1280 x 800 (the primary one, on
// which pictures of forms are drawn) and 1920 x 1080.
std::string OffscreenPlatform() {
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  if (asked && std::string(asked).rfind("offscreen:", 0) == 0)
    return asked;  // with its own options
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string path = std::string(runtime && *runtime ? runtime : "/tmp") +
                           "/dyeprep-offscreen-" + std::to_string(::getpid()) + ".json";
  std::ofstream(path)
      << R"({"screens": [)"
      << R"({"name": "1920x1080", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96},)"
      << R"({"name": "1280x800", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96}]})";
  return "offscreen:configfile=" + path;
}

}  // namespace

bool HaveWindowSystem() {
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("QT_QPA_PLATFORM");
}

QApplication& EnsureApplication(bool offscreen) {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  // argc/argv must outlive the application.
  EnsureRuntimeDir();
  static int argc = 1;
  static char name[] = "dyeprep";
  static char platformFlag[] = "-platform";
  static std::string platform;
  static char* argv[] = {name, nullptr, nullptr, nullptr};
  const char* env = std::getenv("QT_QPA_PLATFORM");
  if (offscreen || (env && std::string(env) == "offscreen")) {
    platform = OffscreenPlatform();
    argv[1] = platformFlag;
    argv[2] = platform.data();
    argc = 3;
  }
  auto* app = new QApplication(argc, argv);
  // The screens were read; a configuration of our own is not kept.
  if (const auto at = platform.find("/dyeprep-offscreen-"); at != std::string::npos)
    ::unlink(platform.substr(platform.find('=') + 1).c_str());
  QApplication::setApplicationName("dyeprep");
  // The program decides when it ends (END, the closing question), not the
  // last window closing.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setFont(QFont(UiFontFamily(), 9));
  return *app;
}

bool OnOffscreenPlatform() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

const QString& UiFontFamily() {
  static const QString family = ChooseFamily();
  return family;
}

}  // namespace dp::gui
