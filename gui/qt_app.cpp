// Creation of the process's QApplication and its look (font, style).
#include "gui/qt_app.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdlib>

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
  for (const char* f : {"WenQuanYi Micro Hei", "Noto Sans CJK TC", "Noto Sans TC", "AR PL UMing TW"})
    if (families.contains(QString::fromUtf8(f))) return QString::fromUtf8(f);
  return QApplication::font().family();
}

}  // namespace

bool HaveWindowSystem() {
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("QT_QPA_PLATFORM");
}

QApplication& EnsureApplication(bool offscreen) {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  // argc/argv must outlive the application.
  static int argc = 1;
  static char name[] = "dyeprep";
  static char platformFlag[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, nullptr, nullptr, nullptr};
  if (offscreen) {
    argv[1] = platformFlag;
    argv[2] = platform;
    argc = 3;
  }
  auto* app = new QApplication(argc, argv);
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
