// Drawing of a batch's weight curve with QPainter on a QImage: a title with
// the batch and its result, a panel for balance 5 (net grams, with the
// targets of what the vessel holds), a panel for balance 6 (grams taken from
// the dye box, with the grams to take), a strip of the water outputs, the
// states of the run as shaded bands across all of them, and the weighed
// shots of the water valves on balance 5's curve. The words and the target
// lines come from batch_plot_labels.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/batch_plot.h"
#include "gui/batch_plot_labels.h"
#include "gui/qt_app.h"

namespace dp::gui {

namespace {

using store::BatchRecord;
using store::BatchSample;

constexpr int kWidth = 1280, kHeight = 820;
constexpr int kLeft = 84, kRight = 24;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Num(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  return QString::number(v, 'f', decimals);
}

// A round step for about `ticks` divisions of span.
double NiceStep(double span, int ticks) {
  if (!(span > 0)) return 1;
  const double raw = span / ticks;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * mag) return m * mag;
  return 10 * mag;
}

struct Axis {
  double lo = 0, hi = 1;
  double Span() const { return hi - lo; }
};

// Maps run seconds and a value to the pixels of a panel.
struct Panel {
  QRectF rect;
  Axis x, y;
  QPointF At(double t, double v) const {
    const double px = rect.left() + (t - x.lo) / x.Span() * rect.width();
    const double py = rect.bottom() - (v - y.lo) / y.Span() * rect.height();
    return {px, py};
  }
  double X(double t) const { return At(t, y.lo).x(); }
};

// A value range holding the values and the lines, a little headroom above;
// values far below zero (the vessel lifted off) are cut, not followed.
Axis ValueAxis(const std::vector<double>& values, const std::vector<double>& lines) {
  double lo = 0, hi = 0;
  for (double v : values)
    if (std::isfinite(v)) hi = std::max(hi, v);
  for (double l : lines)
    if (std::isfinite(l)) hi = std::max(hi, l);
  if (hi <= 0) hi = 10;
  for (double v : values)
    if (std::isfinite(v)) lo = std::min(lo, v);
  lo = std::max(lo, -0.08 * hi);
  return {lo, hi * 1.12};  // room for the panel's title above the highest line
}

// The levels of a panel's target lines, for its value range.
std::vector<double> Levels(const std::vector<TargetLine>& lines) {
  std::vector<double> levels;
  for (const TargetLine& l : lines) levels.push_back(l.grams);
  return levels;
}

// States as runs of equal state: [first index, end index).
struct StateRun {
  int state;
  size_t from, to;
};

std::vector<StateRun> StateRuns(const std::vector<BatchSample>& c) {
  std::vector<StateRun> runs;
  for (size_t i = 0; i < c.size(); ++i) {
    if (runs.empty() || runs.back().state != c[i].state)
      runs.push_back({c[i].state, i, i + 1});
    else
      runs.back().to = i + 1;
  }
  return runs;
}

// End of the stretch a sample stands for (until the next sample).
double SampleEnd(const std::vector<BatchSample>& c, size_t i) {
  if (i + 1 < c.size()) return c[i + 1].seconds;
  return c[i].seconds + 0.5;
}

void DrawFrame(QPainter& p, const Panel& panel) {
  p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(panel.rect);
  QFont small = p.font();
  small.setPointSizeF(8.5);
  p.setFont(small);
  // Value ticks and grid.
  const double ystep = NiceStep(panel.y.Span(), 6);
  for (double v = std::ceil(panel.y.lo / ystep) * ystep; v <= panel.y.hi + 1e-9; v += ystep) {
    const QPointF a = panel.At(panel.x.lo, v);
    p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
    p.drawLine(a, QPointF(panel.rect.right(), a.y()));
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRectF(4, a.y() - 8, kLeft - 10, 16), Qt::AlignRight | Qt::AlignVCenter,
               Num(v, ystep < 1 ? 1 : 0));
  }
  // Time grid (labelled under the output strip).
  const double xstep = NiceStep(panel.x.Span(), 12);
  for (double t = std::ceil(panel.x.lo / xstep) * xstep; t <= panel.x.hi + 1e-9; t += xstep) {
    const double x = panel.X(t);
    p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
    p.drawLine(QPointF(x, panel.rect.top()), QPointF(x, panel.rect.bottom()));
  }
}

// The panel's name in its top left corner, over whatever is drawn there.
void DrawTitle(QPainter& p, const Panel& panel, const QString& title) {
  QFont bold = p.font();
  bold.setPointSizeF(9);
  bold.setBold(true);
  p.setFont(bold);
  const QRectF box = p.boundingRect(
      QRectF(panel.rect.left() + 6, panel.rect.top() + 2, panel.rect.width() - 12, 16),
      Qt::AlignLeft | Qt::AlignTop, title);
  p.fillRect(box.adjusted(-3, 0, 3, 0), Qt::white);
  p.setPen(QColor(0x20, 0x20, 0x20));
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop, title);
}

void DrawStateBands(QPainter& p, const std::vector<BatchSample>& c,
                    const std::vector<StateRun>& runs, const Panel& top, double bottom,
                    bool labels) {
  for (size_t k = 0; k < runs.size(); ++k) {
    const double x0 = top.X(c[runs[k].from].seconds);
    const double x1 = top.X(SampleEnd(c, runs[k].to - 1));
    const QRectF band(x0, top.rect.top(), x1 - x0, bottom - top.rect.top());
    p.fillRect(band, k % 2 ? QColor(0xf2, 0xf5, 0xfa) : QColor(0xff, 0xff, 0xff));
    if (k > 0) {
      p.setPen(QPen(QColor(0xa0, 0xa8, 0xb8), 1, Qt::DotLine));
      p.drawLine(QPointF(x0, top.rect.top()), QPointF(x0, bottom));
    }
    if (labels && x1 - x0 >= 14) {
      QFont f = p.font();
      f.setPointSizeF(8);
      f.setBold(false);
      p.setFont(f);
      p.setPen(QColor(0x40, 0x50, 0x80));
      p.drawText(QRectF(x0, top.rect.top() - 16, x1 - x0, 14), Qt::AlignCenter,
                 QString::number(runs[k].state));
    }
  }
}

void DrawTarget(QPainter& p, const Panel& panel, double value, const QColor& colour,
                const QString& label) {
  if (!std::isfinite(value) || value <= 0 || value > panel.y.hi) return;
  const QPointF a = panel.At(panel.x.lo, value);
  p.setPen(QPen(colour, 1.5, Qt::DashLine));
  p.drawLine(a, QPointF(panel.rect.right(), a.y()));
  QFont f = p.font();
  f.setPointSizeF(8.5);
  f.setBold(false);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(QRectF(panel.rect.right() - 360, a.y() - 16, 354, 14),
             Qt::AlignRight | Qt::AlignBottom, label);
}

void DrawCurve(QPainter& p, const Panel& panel, const std::vector<BatchSample>& c,
               double (*value)(const BatchSample&), const QColor& colour) {
  QPainterPath path;
  bool pen = false;
  for (const BatchSample& s : c) {
    const double v = value(s);
    if (!std::isfinite(v) || !std::isfinite(s.seconds)) {
      pen = false;
      continue;
    }
    const QPointF pt = panel.At(s.seconds, std::clamp(v, panel.y.lo, panel.y.hi));
    if (pen)
      path.lineTo(pt);
    else
      path.moveTo(pt);
    pen = true;
  }
  p.save();
  p.setClipRect(panel.rect);
  p.setPen(QPen(colour, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

void DrawOutputs(QPainter& p, const Panel& strip, const std::vector<BatchSample>& c) {
  struct Row {
    int channel;
    const char* name;
    QColor colour;
  };
  const Row rows[] = {{11, "11 hot", QColor(0xd0, 0x40, 0x30)},
                      {12, "12 cold", QColor(0x30, 0x70, 0xd0)},
                      {13, "13 fine", QColor(0x20, 0xa0, 0xa0)}};
  const double h = strip.rect.height() / 3;
  QFont f = p.font();
  f.setPointSizeF(8);
  f.setBold(false);
  p.setFont(f);
  for (int r = 0; r < 3; ++r) {
    const double y = strip.rect.top() + r * h;
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRectF(4, y, kLeft - 10, h), Qt::AlignRight | Qt::AlignVCenter, rows[r].name);
    // One bar for each stretch the output stayed open.
    const uint32_t bit = 1u << rows[r].channel;
    for (size_t i = 0; i < c.size();) {
      if (!(c[i].outputs & bit)) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j + 1 < c.size() && (c[j + 1].outputs & bit)) ++j;
      const double x0 = strip.X(c[i].seconds), x1 = strip.X(SampleEnd(c, j));
      p.fillRect(QRectF(x0, y + 2, std::max(1.0, x1 - x0), h - 4), rows[r].colour);
      i = j + 1;
    }
  }
  p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(strip.rect);
}

double Net5(const BatchSample& s) { return s.net5; }

QColor ValveColour(int valve) {
  switch (valve) {
    case 11: return QColor(0xd0, 0x40, 0x30);
    case 12: return QColor(0x30, 0x70, 0xd0);
    case 13: return QColor(0x20, 0xa0, 0xa0);
    default: return QColor(0x60, 0x60, 0x60);
  }
}

// Balance 5's curve at time t (the last point at or before it).
double CurveAt(const std::vector<BatchSample>& c, double t) {
  double v = NAN;
  for (const BatchSample& s : c) {
    if (s.seconds > t) break;
    if (std::isfinite(s.net5)) v = s.net5;
  }
  return v;
}

// Each shot as a diamond on balance 5's curve where it was weighed, in its
// valve's colour (hollow when it was no evidence: disturbed or unsettled),
// with a tick down to the output strip and its grams and open time beside
// it where there is room.
void DrawShots(QPainter& p, const Panel& top, const Panel& strip, const std::vector<BatchSample>& c,
               const std::vector<ShotMark>& shots) {
  QFont f = p.font();
  f.setPointSizeF(7.5);
  f.setBold(false);
  p.setFont(f);
  double lastLabel = -1e9, lastX = -1e9;
  int stacked = 0;  // marks of the same moment (valves weighed together) stand one above the other
  for (const ShotMark& m : shots) {
    if (!std::isfinite(m.seconds) || m.seconds < top.x.lo || m.seconds > top.x.hi) continue;
    const double v = CurveAt(c, m.seconds);
    QPointF at = top.At(m.seconds, std::clamp(std::isfinite(v) ? v : 0.0, top.y.lo, top.y.hi));
    stacked = std::fabs(at.x() - lastX) < 10 ? stacked + 1 : 0;
    lastX = at.x();
    at.ry() -= 16.0 * stacked;
    const QColor colour = ValveColour(m.valve);
    p.setPen(QPen(colour, 1, Qt::DotLine));
    p.drawLine(QPointF(at.x(), at.y() + 6), QPointF(at.x(), strip.rect.top()));
    QPolygonF diamond;
    diamond << QPointF(at.x(), at.y() - 6) << QPointF(at.x() + 6, at.y())
            << QPointF(at.x(), at.y() + 6) << QPointF(at.x() - 6, at.y());
    p.setPen(QPen(colour.darker(150), 1.5));
    p.setBrush(m.evidence ? QBrush(colour) : QBrush(Qt::white));
    p.drawPolygon(diamond);
    if (stacked > 0 || at.x() - lastLabel >= 70) {
      p.setPen(colour.darker(130));
      const QString text =
          QString("%1: %2 g/%3 s").arg(m.valve).arg(Num(m.grams, 1)).arg(Num(m.openSeconds, 1));
      // Right of the mark, or left of it near the panel's right edge.
      const bool left = at.x() + 130 > top.rect.right();
      p.drawText(left ? QRectF(at.x() - 128, at.y() - 6, 120, 12)
                      : QRectF(at.x() + 8, at.y() - 6, 120, 12),
                 (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
      lastLabel = at.x();
    }
  }
  p.setBrush(Qt::NoBrush);
}

// The states after the pour: water, the end of stage 1 and the result.
bool AfterPour(int state) {
  switch (state) {
    case 8:
    case 9:
    case 10:
    case 11:
    case 111:
    case 12:
    case 119:
    case 19:
    case 20:
    case 21:
    case 23:
    case 30:
    case 31: return true;
    default: return false;
  }
}

// Balance 5's curve as the vessel fills: the run tares the balance again
// with the stock in the vessel, and that new zero would show as the batch
// falling back to 0. After the pour, a step of the net weight
// to about 0 while the reading itself stays put is such a zero, and the
// curve carries on from where it was.
std::vector<BatchSample> VesselCurve(std::vector<BatchSample> c) {
  double offset = 0;
  const BatchSample* last = nullptr;
  std::vector<BatchSample> in = c;
  for (size_t i = 0; i < c.size(); ++i) {
    const BatchSample& s = in[i];
    if (!std::isfinite(s.net5) || !std::isfinite(s.gross5)) continue;
    if (last && AfterPour(s.state) && std::fabs(s.net5) < 0.5f &&
        std::fabs(last->net5 - s.net5) > 1 && std::fabs(s.gross5 - last->gross5) < 0.5f)
      offset += static_cast<double>(last->net5) - s.net5;
    c[i].net5 = static_cast<float>(s.net5 + offset);
    last = &s;
  }
  return c;
}
double Taken6(const BatchSample& s) { return -s.net6; }  // balance 6 weighs by loss

QString Summary(const BatchRecord& b) {
  return QString(
             "%1 g at %2 % from %3 % stock (cold %4 %, hot %5 %)    stock poured %6 g    made %7 g "
             "   "
             "concentration %8 %    error %9 %")
      .arg(Num(b.capacity, 0), Num(b.prepPercent, 3), Num(b.stockPercent, 2), Num(b.coldPercent, 0),
           Num(b.hotPercent, 0), Num(b.stockPoured, 2), Num(b.made, 2), Num(b.concentration, 4),
           Num(b.errorPercent, 3));
}

}  // namespace

bool PlotBatch(const BatchRecord& batch, const std::vector<BatchSample>& balanceCurve,
               const std::string& pngPath, std::string& error) {
  return PlotBatch(batch, balanceCurve, {}, pngPath, error);
}

bool PlotBatch(const BatchRecord& batch, const std::vector<BatchSample>& balanceCurve,
               const std::vector<ShotMark>& shots, const std::string& pngPath, std::string& error) {
  const std::vector<BatchSample> curve = VesselCurve(balanceCurve);
  const char* title5 = batch.stage == 2 ? "balance 5 (3 kg): the vessel and what it holds, g"
                                        : "balance 5 (3 kg): in the vessel, g";
  EnsureApplication(/*offscreen=*/true);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(UiFontFamily(), 11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRectF(kLeft, 8, kWidth - kLeft - kRight, 20), Qt::AlignLeft | Qt::AlignVCenter,
             Q(BatchPlotTitle(batch)));
  font.setBold(false);
  font.setPointSizeF(9);
  p.setFont(font);
  p.drawText(QRectF(kLeft, 30, kWidth - kLeft - kRight, 18), Qt::AlignLeft | Qt::AlignVCenter,
             Summary(batch));

  Axis time{0, 1};
  for (const BatchSample& s : curve)
    if (std::isfinite(s.seconds)) time.hi = std::max(time.hi, static_cast<double>(s.seconds) + 0.5);
  std::vector<double> v5, v6;
  for (const BatchSample& s : curve) {
    v5.push_back(Net5(s));
    v6.push_back(Taken6(s));
  }
  const double plotW = kWidth - kLeft - kRight;
  const std::vector<TargetLine> vesselTargets = VesselTargets(batch),
                                dyeTargets = DyeBoxTargets(batch);
  Panel top{QRectF(kLeft, 78, plotW, 420), time, ValueAxis(v5, Levels(vesselTargets))};
  Panel dye{QRectF(kLeft, 520, plotW, 150), time, ValueAxis(v6, Levels(dyeTargets))};
  Panel outputs{QRectF(kLeft, 690, plotW, 66), time, {0, 1}};

  if (curve.empty()) {
    DrawFrame(p, top);
    DrawTitle(p, top, title5);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawText(top.rect, Qt::AlignCenter, "no weight curve was recorded for this batch");
  } else {
    const auto runs = StateRuns(curve);
    DrawStateBands(p, curve, runs, top, outputs.rect.bottom(), true);
    DrawFrame(p, top);
    DrawFrame(p, dye);
    for (const TargetLine& l : vesselTargets)
      DrawTarget(p, top, l.grams, QColor(l.rgb), Q(l.label));
    for (const TargetLine& l : dyeTargets) DrawTarget(p, dye, l.grams, QColor(l.rgb), Q(l.label));
    DrawCurve(p, top, curve, &Net5, QColor(0x10, 0x40, 0xb0));
    DrawCurve(p, dye, curve, &Taken6, QColor(0x80, 0x30, 0x90));
    DrawOutputs(p, outputs, curve);
    DrawShots(p, top, outputs, curve, shots);
    DrawTitle(p, top, title5);
    DrawTitle(p, dye, "balance 6 (300 g): taken from the dye box, g");
    // Time labels under the lowest strip.
    Panel axis = outputs;
    axis.y = {0, 1};
    QFont f = p.font();
    f.setPointSizeF(8.5);
    p.setFont(f);
    p.setPen(QColor(0x30, 0x30, 0x30));
    const double xstep = NiceStep(time.Span(), 12);
    for (double t = 0; t <= time.hi + 1e-9; t += xstep)
      p.drawText(QRectF(axis.X(t) - 30, outputs.rect.bottom() + 3, 60, 14), Qt::AlignCenter,
                 Num(t, xstep < 1 ? 1 : 0));
    p.drawText(QRectF(kLeft, kHeight - 26, plotW, 16), Qt::AlignCenter,
               shots.empty()
                   ? "seconds since the start of the batch;  numbers above the curve: run state"
                   : "seconds since the start of the batch;  numbers above the curve: run state;  "
                     "diamonds: the valves' weighed shots (hollow: not learned from)");
  }
  p.end();
  if (!image.save(QString::fromStdString(pngPath), "PNG")) {
    error = "cannot write " + pngPath;
    return false;
  }
  return true;
}

}  // namespace dp::gui
