// How long a click on the main window takes to show, measured from outside
// the program as the operator sees it: an X client clicks the station, page
// and bottle labels through the XTEST extension and watches the window's
// drawing through the DAMAGE extension. Each click is timed from the moment
// the X server has taken the button release (the XSync after the fake
// release has returned) to the arrival of the first damage report that
// touches the clicked label, which every one of these clicks recolours.
// Damage elsewhere (the weights, the clock of the status refresh) is not
// counted. Run by bench/click_latency.sh under Xvfb; not a test.
//
//   click_latency_probe [--clicks N] [--seed S] [--gap MIN:MAX] [--csv FILE]
//
// The labels' places come from the main window's form description (the one
// the program embeds), mapped onto the window's client area as the front-end
// fits it: the largest zoom at which the form fits, centred.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ui/form_desc.h"

extern const std::map<std::string, std::string> AppForms;

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Touches(const Rect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  int Cx() const { return x + w / 2; }
  int Cy() const { return y + h / 2; }
};

struct Target {
  std::string kind;  // station, page, bottle
  int index = 0;
  Rect rect;  // in the window's coordinates
};

struct Options {
  int clicks = 390;
  unsigned seed = 20;
  double gapMin = 0.3, gapMax = 0.7;
  double timeout = 2.0;
  std::string csv;
};

// Geometry of a top-level window: size and its place on the root window.
struct Placed {
  Window win = 0;
  Rect rect;
};

std::optional<Placed> Geometry(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return std::nullopt;
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
  return Placed{w, Rect{rx, ry, a.width, a.height}};
}

// Top-level windows of the program (WM_CLASS "dyeprep"), largest first.
std::vector<Placed> ProgramWindows(Display* d) {
  std::vector<Placed> out;
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    XClassHint hint{};
    if (!XGetClassHint(d, kids[i], &hint)) continue;
    const bool ours = hint.res_class && std::strcmp(hint.res_class, "dyeprep") == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (!ours) continue;
    if (auto g = Geometry(d, kids[i]); g && g->rect.w > 50 && g->rect.h > 50) out.push_back(*g);
  }
  if (kids) XFree(kids);
  std::sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
    return a.rect.w * a.rect.h > b.rect.w * b.rect.h;
  });
  return out;
}

// The labels clicked: the station labels Label3(0..3), the page labels
// Label18(0..1) and the bottle grid Label1(0..179), in the window's pixels.
std::map<std::pair<std::string, int>, Rect> LabelRects(int clientW, int clientH) {
  const dp::ui::FormDesc desc = dp::ui::ParseFormDesc(AppForms.at("QXADWb.toml"), "QXADWb.toml");
  const double k = std::min(static_cast<double>(clientW) / desc.width,
                            static_cast<double>(clientH) / desc.height);
  const int ox = (clientW - static_cast<int>(std::lround(desc.width * k))) / 2;
  const int oy = (clientH - static_cast<int>(std::lround(desc.height * k))) / 2;
  std::map<std::pair<std::string, int>, Rect> out;
  for (const auto& c : desc.controls) {
    if (c.name != "Label3" && c.name != "Label18" && c.name != "Label1") continue;
    const int l = static_cast<int>(std::lround(c.left * k)),
              t = static_cast<int>(std::lround(c.top * k));
    const int r = static_cast<int>(std::lround((c.left + c.width) * k));
    const int b = static_cast<int>(std::lround((c.top + c.height) * k));
    out[{c.name, c.index}] = Rect{ox + l, oy + t, r - l, b - t};
  }
  return out;
}

void Key(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, True, 0);
  XTestFakeKeyEvent(d, code, False, 0);
  XSync(d, False);
}

void MoveTo(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XSync(d, False);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const double pos = p * (static_cast<double>(v.size()) - 1);
  const size_t i = static_cast<size_t>(pos);
  const double f = pos - static_cast<double>(i);
  return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

void Summary(const char* what, const std::vector<double>& ms, int missed) {
  if (ms.empty()) {
    std::printf("%-8s clicks 0, missed %d\n", what, missed);
    return;
  }
  const double over =
      static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double x) { return x > 100; }));
  std::printf(
      "%-8s clicks %4zu  median %6.1f ms  p90 %6.1f ms  max %6.1f ms  over 100 ms %5.1f %%  missed "
      "%d\n",
      what, ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.9),
      *std::max_element(ms.begin(), ms.end()), 100.0 * over / static_cast<double>(ms.size()),
      missed);
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--clicks" && v)
      o.clicks = std::atoi(argv[++i]);
    else if (a == "--seed" && v)
      o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--csv" && v)
      o.csv = argv[++i];
    else if (a == "--gap" && v && std::sscanf(argv[++i], "%lf:%lf", &o.gapMin, &o.gapMax) == 2) {
      o.gapMin /= 1000;
      o.gapMax /= 1000;
    } else {
      std::fprintf(stderr,
                   "usage: click_latency_probe [--clicks N] [--seed S] [--gap MIN_MS:MAX_MS] "
                   "[--csv FILE]\n");
      return false;
    }
  }
  return o.clicks > 0 && o.gapMin > 0 && o.gapMax >= o.gapMin;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseOptions(argc, argv, opt)) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "click_latency_probe: cannot open the display\n");
    return 1;
  }
  int ev = 0, err = 0, major = 0, minor = 0, damageEvent = 0, damageError = 0;
  if (!XTestQueryExtension(d, &ev, &err, &major, &minor) ||
      !XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "click_latency_probe: the X server lacks XTEST or DAMAGE\n");
    return 1;
  }

  // The program's windows: the main window is the largest; the simulated
  // machine's panel is hidden (F12) when it lies over the labels.
  std::vector<Placed> wins;
  for (double until = Now() + 30; Now() < until; Sleep(0.2))
    if (!(wins = ProgramWindows(d)).empty()) break;
  if (wins.empty()) {
    std::fprintf(stderr, "click_latency_probe: no window of the program within 30 s\n");
    return 1;
  }
  const Placed main = wins.front();
  const auto rects = LabelRects(main.rect.w, main.rect.h);
  std::vector<Target> stations, pages, bottles;
  for (const auto& [key, r] : rects) {
    Target t{key.first == "Label3"    ? "station"
             : key.first == "Label18" ? "page"
                                      : "bottle",
             key.second, r};
    (key.first == "Label3" ? stations : key.first == "Label18" ? pages : bottles).push_back(t);
  }
  for (int attempt = 0; attempt < 5 && ProgramWindows(d).size() > 1; ++attempt) {
    MoveTo(d, main.rect.x + main.rect.w / 4, main.rect.y + main.rect.h / 2);
    Key(d, XK_F12);
    Sleep(0.5);
  }
  std::printf("main window %dx%d at %d,%d; %zu station, %zu page, %zu bottle labels\n", main.rect.w,
              main.rect.h, main.rect.x, main.rect.y, stations.size(), pages.size(), bottles.size());

  XDamageCreate(d, main.win, XDamageReportRawRectangles);
  XSync(d, False);

  // Station (another than the chosen one), page 2 (a station click shows
  // page 1), a bottle other than the page's first (which the page click
  // chose): every click recolours the label clicked.
  std::mt19937 rng(opt.seed);
  std::uniform_real_distribution<double> gap(opt.gapMin, opt.gapMax);
  std::uniform_int_distribution<int> bottle(1, static_cast<int>(bottles.size()) - 1);
  int station = 0;
  std::map<std::string, std::vector<double>> byKind;
  std::vector<double> all;
  std::map<std::string, int> missed;
  int missedAll = 0;
  std::ofstream csv;
  if (!opt.csv.empty()) {
    csv.open(opt.csv);
    csv << "click,kind,index,ms\n";
  }
  Sleep(1.0);
  for (int n = 0; n < opt.clicks; ++n) {
    Target t;
    switch (n % 3) {
      case 0:
        station = (station + 1 + static_cast<int>(rng() % 3)) % 4;
        t = stations[static_cast<size_t>(station)];
        break;
      case 1: t = pages[1]; break;
      default: t = bottles[static_cast<size_t>(bottle(rng))]; break;
    }
    MoveTo(d, main.rect.x + t.rect.Cx(), main.rect.y + t.rect.Cy());
    XTestFakeButtonEvent(d, 1, True, 0);
    XSync(d, False);
    Sleep(0.03 + 0.04 * static_cast<double>(rng() % 1000) / 1000.0);  // a finger's press
    // What was drawn before the release is not this click's.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    const double released = Now();
    double shown = -1;
    while (shown < 0 && Now() < released + opt.timeout) {
      while (XPending(d) && shown < 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != damageEvent + XDamageNotify) continue;
        const auto* de = reinterpret_cast<XDamageNotifyEvent*>(&e);
        const Rect area{de->area.x, de->area.y, de->area.width, de->area.height};
        if (area.Touches(t.rect)) shown = Now();
      }
      if (shown >= 0) break;
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      ::poll(&p, 1, 5);
    }
    if (shown < 0) {
      ++missed[t.kind];
      ++missedAll;
      if (csv) csv << n << ',' << t.kind << ',' << t.index << ",\n";
    } else {
      const double ms = (shown - released) * 1000;
      byKind[t.kind].push_back(ms);
      all.push_back(ms);
      if (csv) csv << n << ',' << t.kind << ',' << t.index << ',' << ms << '\n';
    }
    Sleep(gap(rng));
  }
  for (const char* k : {"station", "page", "bottle"}) Summary(k, byKind[k], missed[k]);
  Summary("all", all, missedAll);
  XCloseDisplay(d);
  return missedAll * 10 > opt.clicks ? 1 : 0;
}
