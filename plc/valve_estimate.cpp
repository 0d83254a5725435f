// The estimate of a valve from its weighed shots (valve_estimate.h).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plc/valve_estimate.h"

namespace dp::plc {

namespace {

// Turns a valve's weighed shots into a flow, an offset, a scatter and a verdict, and its fill
// stops into a typical error with its spread. EstimateValve filters and weights the shots, takes a
// first line from RobustStart, drops the points that stray from it, refits the rest with
// LeastSquares and then judges the result. WeightedMedian serves the robust steps and sorts its
// argument in place, so the shared pair buffer is refilled between uses. EstimateStops fills only
// the stop fields of an estimate, so it has to run after EstimateValve, which returns a fresh one.
constexpr double kMadToSigma = 1.4826;
constexpr double kSecondsPerDay = 86400;

struct Point {
  double s, g, w;  // open seconds, grams, weight
};

// The value at which half the weight lies below and half above; the middle
// of the two values where the half falls between them (the plain median
// when the weights are equal).
double WeightedMedian(std::vector<std::pair<double, double>>& vw) {
  if (vw.empty()) return NAN;
  std::sort(vw.begin(), vw.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  double total = 0;
  for (const auto& p : vw) total += p.second;
  const double half = 0.5 * total;
  double run = 0;
  for (size_t i = 0; i < vw.size(); ++i) {
    run += vw[i].second;
    // The tolerance lets a running sum that is off by rounding still count as exactly half. Four
    // equal weights of 1 give half = 2: the second value reaches it without passing it, so the
    // second and third are averaged.
    if (run > half * (1 + 1e-12)) return vw[i].first;
    if (run >= half * (1 - 1e-12))
      return i + 1 < vw.size() ? 0.5 * (vw[i].first + vw[i + 1].first) : vw[i].first;
  }
  return vw.back().first;
}

// Zero grams still pass here, but zero seconds must not: RobustStart divides by the open time.
bool Evidence(const ShotRecord& r) {
  return r.settled && !r.disturbed && std::isfinite(r.seconds) && std::isfinite(r.grams) &&
         r.seconds > 0 && r.grams >= 0;
}

struct Line {
  double flow = 0, offset = 0;
  bool offsetFitted = false;
  double Predict(double s) const { return flow * (s - offset); }
};

// Relative residual of a point against the line; +inf where the line
// predicts no water at all.
double Relative(const Line& l, const Point& p) {
  const double pred = l.Predict(p.s);
  // Written as a negation so that a NaN prediction also ends here. A shot no longer than the
  // offset has no predicted water to divide by.
  if (!(pred > 0)) return INFINITY;
  return (p.g - pred) / pred;
}

// The robust start: the weighted median rate through the origin, or, when
// the shots' lengths differ enough, the weighted Theil–Sen line of the
// newest of them.
Line RobustStart(const std::vector<Point>& pts, const EstimateRules& rules, bool spread,
                 std::vector<std::pair<double, double>>& scratch) {
  Line l;
  scratch.clear();
  for (const Point& p : pts) scratch.emplace_back(p.g / p.s, p.w);
  l.flow = WeightedMedian(scratch);
  if (!spread) return l;
  // The points come newest first, so the first n are the newest. The cap bounds the pair loop
  // below: 24 shots make at most 276 pairs.
  const size_t n = std::min(pts.size(), static_cast<size_t>(std::max(2, rules.theilSenShots)));
  double lo = INFINITY, hi = -INFINITY;
  for (size_t i = 0; i < n; ++i) lo = std::min(lo, pts[i].s), hi = std::max(hi, pts[i].s);
  const double gap = 0.1 * (hi - lo);  // pairs closer than this say little about the slope
  scratch.clear();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const double ds = pts[j].s - pts[i].s;
      // The second test matters when all lengths are equal: gap is then 0 and only it prevents a
      // division by zero.
      if (std::fabs(ds) > gap && std::fabs(ds) > 0)
        scratch.emplace_back((pts[j].g - pts[i].g) / ds, pts[i].w * pts[j].w);
    }
  // From here on, each early return falls back to the median rate through the origin, with no
  // offset.
  if (scratch.size() < 3) return l;
  const double slope = WeightedMedian(scratch);
  if (!(slope > 0)) return l;
  scratch.clear();
  for (size_t i = 0; i < n; ++i) scratch.emplace_back(pts[i].g - slope * pts[i].s, pts[i].w);
  const double intercept = WeightedMedian(scratch);
  // flow × (s − offset) equals slope × s + intercept, so a slope of 10 g/s with an intercept of −2
  // g gives an offset of 0.2 s.
  const double offset = -intercept / slope;
  if (!std::isfinite(offset) || std::fabs(offset) > rules.maxOffset) return l;
  l.flow = slope;
  l.offset = offset;
  l.offsetFitted = true;
  return l;
}

// Weighted least squares over the kept points: the line when its offset can
// be fitted (and is sane), else the rate through the origin.
Line LeastSquares(const std::vector<Point>& pts, const std::vector<char>& keep,
                  const EstimateRules& rules, bool spread) {
  double sw = 0, ss = 0, sg = 0;
  for (size_t i = 0; i < pts.size(); ++i)
    if (keep[i]) sw += pts[i].w, ss += pts[i].w * pts[i].s, sg += pts[i].w * pts[i].g;
  Line l;
  // With nothing kept the flow stays 0, which the caller reads as not fitted.
  if (!(sw > 0)) return l;
  if (spread) {
    const double ms = ss / sw, mg = sg / sw;
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < pts.size(); ++i)
      if (keep[i]) {
        const double dx = pts[i].s - ms;
        sxx += pts[i].w * dx * dx;
        sxy += pts[i].w * dx * (pts[i].g - mg);
      }
    if (sxx > 0) {
      const double slope = sxy / sxx;
      // The fitted line passes through the weighted means. Equally weighted shots of 1 s, 8 g and
      // 2 s, 18 g have means 1.5 and 13 and a slope of 10, so the offset is 1.5 − 1.3 = 0.2 s. A
      // zero slope gives no finite offset and fails the next test.
      const double offset = ms - mg / slope;
      if (slope > 0 && std::isfinite(offset) && std::fabs(offset) <= rules.maxOffset) {
        l.flow = slope;
        l.offset = offset;
        l.offsetFitted = true;
        return l;
      }
    }
  }
  // Through the origin: flow = Σ w s g / Σ w s².
  double num = 0, den = 0;
  for (size_t i = 0; i < pts.size(); ++i)
    if (keep[i]) num += pts[i].w * pts[i].s * pts[i].g, den += pts[i].w * pts[i].s * pts[i].s;
  l.flow = den > 0 ? num / den : 0;
  return l;
}

}  // namespace

const char* NotLearnedText(NotLearned why) {
  switch (why) {
    case NotLearned::None: return "learned";
    case NotLearned::NoShots: return "no recent shots";
    case NotLearned::TooFew: return "too few recent shots";
    case NotLearned::TooShort: return "its shots are too short to say anything";
    case NotLearned::TooScattered: return "its shots scatter too widely";
    case NotLearned::OffCalibration: return "the learned flow is too far off the calibration";
    case NotLearned::NoCalibration:
      return "it has no calibration to check the learned flow against";
  }
  // Reached only by a value outside the enumeration; without a default case a compiler can warn
  // when a new reason lacks its text.
  return "?";
}

ValveEstimate EstimateValve(std::span<const ShotRecord> shots, double now, float calibratedFlow,
                            const EstimateRules& rules) {
  ValveEstimate e;
  e.stored = static_cast<int>(shots.size());
  // The evidence, newest first: settled, undisturbed, recent, long enough.
  thread_local std::vector<Point> pts;
  thread_local std::vector<std::pair<double, double>> scratch;
  thread_local std::vector<char> keep;
  pts.clear();
  const double oldest = now - rules.recentDays * kSecondsPerDay;
  // The cap counts accepted points only, so skipped shots use up no place; shots older than the
  // one that fills it are not looked at, not even for shortShots.
  for (auto it = shots.rbegin();
       it != shots.rend() && static_cast<int>(pts.size()) < rules.maxShots; ++it) {
    const ShotRecord& r = *it;
    if (!Evidence(r) || r.at < oldest) continue;
    if (r.seconds < rules.minSeconds || r.grams < rules.minGrams) {
      ++e.shortShots;
      continue;
    }
    // A shot stamped later than now counts as brand new instead of gaining weight.
    const double ageHours = std::max(0.0, now - r.at) / 3600;
    // Both halvings multiply: a shot 12 h old with 8 newer accepted ones weighs 0.5 × 0.5 = 0.25
    // under the default rules.
    const double w = std::exp2(-ageHours / rules.ageHalfLifeHours) *
                     std::exp2(-static_cast<double>(pts.size()) / rules.countHalfLife);
    pts.push_back({r.seconds, r.grams, std::max(w, 1e-12)});
  }
  const int n = static_cast<int>(pts.size());
  // On this early return the fit fields keep their defaults, so fitted is false and the flow is 0.
  if (n < rules.minShots) {
    // With minShots at 5, three usable and two short shots give TooShort, three and one give
    // TooFew.
    if (n == 0 && e.shortShots == 0)
      e.why = NotLearned::NoShots;
    else if (n + e.shortShots >= rules.minShots)
      e.why = NotLearned::TooShort;
    else
      e.why = NotLearned::TooFew;
    e.shots = n;
    return e;
  }

  double lo = INFINITY, hi = 0;
  for (const Point& p : pts) lo = std::min(lo, p.s), hi = std::max(hi, p.s);
  // Shots of similar length cannot separate flow from offset. At a ratio of 1.5, lengths from 2 s
  // to 3 s allow the offset, 2 s to 2.9 s do not.
  const bool spread = hi >= rules.minSpanRatio * lo;

  // Start robust, drop what strays from it, fit the rest.
  const Line start = RobustStart(pts, rules, spread, scratch);
  scratch.clear();
  for (const Point& p : pts) scratch.emplace_back(Relative(start, p), p.w);
  // Residuals are judged from their own median, since the start line may rest on fewer, newer
  // shots than are tested here.
  const double centre = WeightedMedian(scratch);
  for (auto& r : scratch) r.first = std::fabs(r.first - centre);
  const double sigma0 = kMadToSigma * WeightedMedian(scratch);
  // Nearly identical shots give a sigma close to 0, which would drop harmless ones; a sigma of
  // 0.005 gives 0.015, so the floor of 0.02 applies.
  const double band = std::max(static_cast<double>(rules.outlierSigmas) * sigma0,
                               static_cast<double>(rules.outlierFloor));
  keep.assign(pts.size(), 0);
  int kept = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    // Computed again because scratch now holds sorted distances, no longer in the order of pts.
    const double rel = Relative(start, pts[i]);
    keep[i] = std::isfinite(rel) && std::fabs(rel - centre) <= band;
    kept += keep[i];
  }
  const Line fit = kept >= 2 ? LeastSquares(pts, keep, rules, spread) : start;

  // The scatter of every evidence shot about the fit (the median ignores
  // the few that were dropped).
  scratch.clear();
  for (const Point& p : pts) scratch.emplace_back(Relative(fit, p), p.w);
  const double mid = WeightedMedian(scratch);
  for (auto& r : scratch) r.first = std::fabs(r.first - mid);
  const double scatter = kMadToSigma * WeightedMedian(scratch);

  e.fitted = fit.flow > 0 && std::isfinite(fit.flow);
  e.flow = e.fitted ? static_cast<float>(fit.flow) : 0;
  e.offsetFitted = e.fitted && fit.offsetFitted;
  e.offset = e.offsetFitted ? static_cast<float>(fit.offset) : 0;
  // At most one of dead and drip is nonzero: an offset of −0.2 s at 10 g/s is a drip of 2 g and no
  // dead time.
  e.dead = e.offset > 0 ? e.offset : 0;
  e.drip = e.offset < 0 ? -e.offset * e.flow : 0;
  e.scatter = std::isfinite(scatter) ? static_cast<float>(scatter) : INFINITY;
  e.shots = kept;
  e.outliers = n - kept;
  if (e.fitted && calibratedFlow > 0) e.driftPercent = (e.flow / calibratedFlow - 1) * 100;

  // The first failing test names the reason, so the order sets which one is shown. The negated
  // comparisons also refuse NaN, and the fitted values stay filled in whatever the verdict.
  if (!e.fitted || kept < rules.minShots)
    e.why = NotLearned::TooFew;
  else if (!(e.scatter <= rules.maxScatter))
    e.why = NotLearned::TooScattered;
  else if (!(calibratedFlow > 0))
    e.why = NotLearned::NoCalibration;
  else if (!(std::fabs(e.flow / calibratedFlow - 1) <= rules.maxDrift))
    e.why = NotLearned::OffCalibration;
  else
    e.why = NotLearned::None;
  return e;
}

// Without a calibration driftPercent stays 0, so this is false.
bool DriftedFromCalibration(const ValveEstimate& e, const EstimateRules& rules) {
  return e.fitted && e.shots >= rules.minShots && e.scatter <= rules.maxScatter &&
         std::fabs(e.driftPercent) > kDriftWarnPercent;
}

void EstimateStops(std::span<const StopRecord> stops, double now, ValveEstimate& into,
                   const EstimateRules& rules) {
  thread_local std::vector<std::pair<double, double>> vw;
  vw.clear();
  const double oldest = now - rules.recentDays * kSecondsPerDay;
  // Equal weights of 1 make WeightedMedian a plain median here; unlike shots, older stops do not
  // fade before they expire.
  for (auto it = stops.rbegin(); it != stops.rend() && static_cast<int>(vw.size()) < rules.maxStops;
       ++it)
    if (it->at >= oldest && std::isfinite(it->arrivedAfter)) vw.emplace_back(it->arrivedAfter, 1.0);
  // The count is reported even when too few stops leave the error unlearned, and the resets clear
  // what an earlier call left in the estimate.
  into.stops = static_cast<int>(vw.size());
  into.stopLearned = false;
  into.stopError = into.stopScatter = 0;
  if (into.stops < rules.minStops) return;
  const double median = WeightedMedian(vw);
  for (auto& p : vw) p.first = std::fabs(p.first - median);
  const double spread = kMadToSigma * WeightedMedian(vw);
  into.stopLearned = true;
  into.stopError = static_cast<float>(median);
  into.stopScatter = static_cast<float>(spread);
}

}  // namespace dp::plc
