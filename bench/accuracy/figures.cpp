// Figures of the accuracy benchmark, per batch and over sets of batches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "bench/accuracy/figures.h"

namespace dp::bench::accuracy {

namespace {

// Writes a fixed count of decimals, so the figures of a column line up; text beyond 63 characters
// would be cut by the buffer.
std::string Num(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// The q-quantile of the values (nearest rank); 0 for none.
double Quantile(std::vector<double> v, double q) {
  // A set in which no batch reached its result has no errors to rank, and the table then shows
  // 0.000 for it.
  if (v.empty()) return 0;
  // The vector came in by value, so sorting it leaves the caller's order alone.
  std::sort(v.begin(), v.end());
  // The rank counts from 1 and rounds up: of 10 values, q = 0.95 gives 9.5, so rank 10, the
  // largest; q = 0.5 gives rank 5, the lower of the two middle ones. No value is interpolated.
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
  // Rank 0 comes up for q = 0 and must not be lowered by one, since an unsigned size_t would wrap;
  // the min keeps the index on the last value at most.
  return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// Path names and their gates. The open-ended fill: state 11's gate before
// the fill, the watch's stop held 3 s (phase 2), state 11's gate again
// before the water is booked (phase 3), state 23's gate on the fine top-up
// (state 21 follows with the clock kept and posts at once; 30 keeps 23's).
const PathWaits kOpenEnded{"open-ended fill", 3 + 3 + 3 + 2.5,
                           "11 (3 s) + watch stop held (3 s) + 11 booking (3 s) + 23 (2.5 s)"};
// Less water than the auto-water limit: straight to the fine top-up.
const PathWaits kFineOnly{"fine top-up only", 2.5 + 2.5, "21 (2.5 s) + 23 (2.5 s)"};
// Water by valve time on both valves: 111, 12, then the bulk top-up (19,
// 20; 21 follows at once) and the fine one (23).
const PathWaits kTimedTwo{"timed, two valves", 5 * 2.5, "111 + 12 + 19 + 20 + 23 (2.5 s each)"};
// ... with the 5 % left less than the auto-water limit: no bulk job (19
// goes on to 21 with its clock kept).
const PathWaits kTimedTwoNoBulk{"timed, two valves, no bulk", 4 * 2.5,
                                "111 + 12 + 19 + 23 (2.5 s each)"};
// Water by valve time on one valve (100 %): 111 hands everything to the
// bulk top-up at once (19 keeps 111's clock), then 20 and 23.
const PathWaits kTimedOne{"timed, one valve", 3 * 2.5, "111 + 20 + 23 (2.5 s each)"};
// Without the bulk job, state 20's gate drops out: 5 s in place of 7.5 s.
const PathWaits kTimedOneNoBulk{"timed, one valve, no bulk", 2 * 2.5, "111 + 23 (2.5 s each)"};

// The counts and values of one set of batches. within, overshoot, shortOnes and notEnded add up to
// n, while the vectors and the booking counts take in only batches that reached their result, so
// their sizes can be smaller than n.
struct Summary {
  int n = 0, ended = 0, within = 0, bookedWithin = 0, overshoot = 0, shortOnes = 0, notEnded = 0;
  int stockLimited = 0, misBooked = 0;
  std::vector<double> absErrors, bookedErrors, ratios;
  double maxGap = 0;
};

// The predicate picks the batches, so the same pass serves every line of the table; a row it
// refuses leaves no trace in the summary.
Summary Summarise(const std::vector<Row>& rows, const std::function<bool(const Row&)>& in) {
  Summary s;
  for (const Row& r : rows) {
    if (!in(r)) continue;
    ++s.n;
    const BatchFigures& f = r.f;
    switch (f.outcome) {
      case Outcome::Within: ++s.within; break;
      case Outcome::Overshoot: ++s.overshoot; break;
      case Outcome::Short: ++s.shortOnes; break;
      case Outcome::NotEnded: ++s.notEnded; break;
    }
    if (f.outcome != Outcome::NotEnded) ++s.ended;
    // Reaching the result and ending are separate: a batch whose run was still on after the lift
    // is counted in notEnded above and still gives its errors here.
    if (!f.reachedResult) continue;
    if (std::fabs(f.bookedError) < kTolerancePercent) ++s.bookedWithin;
    // The opposite of the "within" test, so the tolerance itself counts as limited. With 3000 g
    // booked and 3002 g in the vessel the error is 0.067 %, and the batch is counted.
    if (std::fabs(f.stockWeighError) >= kTolerancePercent) ++s.stockLimited;
    if (f.misBooked) ++s.misBooked;
    s.maxGap = std::max(s.maxGap, std::fabs(f.bookingGap));
    s.absErrors.push_back(std::fabs(f.realError));
    s.bookedErrors.push_back(std::fabs(f.bookedError));
    // A limit of 0 means none could be worked out; its ratio of 0 would pull the median down.
    if (f.limitSeconds > 0) s.ratios.push_back(f.ratio);
  }
  return s;
}

// The 100.0 comes first to make the division one of doubles: 7 of 8 gives "87.5 %", where whole
// numbers would give 0.
std::string Percent(int part, int whole) {
  return whole ? Num(100.0 * part / whole, 1) + " %" : "-";
}

}  // namespace

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Within: return "within";
    case Outcome::Overshoot: return "overshoot";
    case Outcome::Short: return "short";
    case Outcome::NotEnded: return "not-ended";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// Picks the path from the mode, the cold and hot shares in percent and the grams of water. Timed
// on two valves, 2400 g leaves 120 g after the 95 %, which takes the bulk top-up; 1900 g leaves 95
// g, which goes without it.
PathWaits FixedWaits(WaterMode mode, int cold, int hot, double water) {
  // The split between cold and hot plays no part in open-ended mode; only the amount decides.
  if (mode == WaterMode::OpenEnded) return water > kAutoWaterLimit ? kOpenEnded : kFineOnly;
  const bool one = cold == 100 || hot == 100;
  // By valve time 95 % comes first on two valves; one valve leaves it all
  // to the bulk top-up.
  const double rest = one ? water : water * 0.05;
  if (one) return rest < kAutoWaterLimit ? kTimedOneNoBulk : kTimedOne;
  return rest < kAutoWaterLimit ? kTimedTwoNoBulk : kTimedTwo;
}

// Definitions() prints the paths in this order. A path added to FixedWaits() has to be added here
// too, or its gates are missing from the printed text.
std::vector<PathWaits> AllPaths() {
  return {kOpenEnded, kFineOnly, kTimedTwo, kTimedTwoNoBulk, kTimedOne, kTimedOneNoBulk};
}

// With 0.01 g of noise this gives 8 x 0.015 + 0.02 = 0.14 g. Definitions() spells the formula out
// as text, so the two have to change together.
double BookingAllowance(double noise5) {
  // Four readings stand behind what is booked (the empty vessel's zero, the
  // pour, the water's start and end), each off by up to the noise and half
  // a step, and the dose jobs take two more each; 0.02 g for the drip that
  // may still be in flight.
  return 8 * (noise5 + 0.005) + 0.02;
}

// Works from the grams in the vessel first, then from the program's booking, and only then settles
// the outcome and the time, which build on both. A figure whose input is missing keeps its default
// of 0.
BatchFigures Evaluate(const SequenceConditions& s, const BatchConditions& b,
                      const BatchMeasure& m) {
  BatchFigures f;
  f.reachedResult = m.result;
  const double target = 1.0;  // %: the preparation
  if (m.realStock > 0) {
    // With 5 % stock, 3000 g of it and 12000 g of water give 5 x 3000 / 15000 = 1 %. With 12012 g
    // of water it is 0.9992 %, an error of about -0.08 %, which ends as Overshoot.
    f.realConcentration = b.stockPercent * m.realStock / (m.realStock + m.realWater);
    f.realError = (f.realConcentration / target - 1) * 100;
    f.stockWeighError = (m.realStock / m.bookedStock - 1) * 100;
    // Taken from the stock really in the vessel, not from the recipe, so a generous pour raises
    // the water needed: 3000 g of 5 % stock needs 12000 g.
    f.waterNeeded = m.realStock * (b.stockPercent / target - 1);
  }
  if (m.bookedTotal > 0) {
    // As the program computes it, in single precision.
    const float total = static_cast<float>(m.bookedTotal),
                missing = static_cast<float>(m.bookedMissing);
    // Near 15000 g a float moves in steps of about 0.001 g, far below the booking allowance, so
    // the rounding alone does not make a batch mis-booked.
    const float made = total - missing;
    // Keep the order of these operations, as another order may round differently. With 15000 g in
    // total and 15 g missing the error is about 0.1 %, positive for missing water like the real
    // error.
    f.bookedError = static_cast<double>(100.0f - made / total * 100.0f);
    f.bookingGap = static_cast<double>(made) - (m.realStock + m.realWater);
  }
  // The gap can go either way, so its size is compared; a batch without a result is not judged.
  f.misBooked = m.result && std::fabs(f.bookingGap) > BookingAllowance(s.noise5);
  // This test has to come first: a batch that was never measured has a real error of 0 and would
  // otherwise pass as within. After it, a negative error means too weak, so too much water.
  if (!m.result || !m.ended)
    f.outcome = Outcome::NotEnded;
  else if (std::fabs(f.realError) < kTolerancePercent)
    f.outcome = Outcome::Within;
  else
    f.outcome = f.realError < 0 ? Outcome::Overshoot : Outcome::Short;
  if (m.result) {
    // Both moments come from the monotonic clock, so a batch that runs past midnight still gets
    // the right span; the time of day serves only the valves' drift below.
    f.waterSeconds = m.resultAt - m.acceptedAt;
    // The valves in use run side by side, so their flows add up: two at 10 g/s fill 12000 g in 600
    // s, and the gates of the timed path bring the limit to 612.5 s.
    double flow = 0;
    if (b.cold > 0) flow += s.Valve(12).TrueFlow(m.acceptedSecondOfDay);
    if (b.hot > 0) flow += s.Valve(11).TrueFlow(m.acceptedSecondOfDay);
    const PathWaits w = FixedWaits(s.mode, b.cold, b.hot, f.waterNeeded);
    // Without flow there is no limit; the 0 carries on into the ratio, and Summarise() leaves that
    // out.
    f.limitSeconds = flow > 0 ? f.waterNeeded / flow + w.seconds : 0;
    f.ratio = f.limitSeconds > 0 ? f.waterSeconds / f.limitSeconds : 0;
  }
  return f;
}

// Prints two blocks over the same sets. The sets overlap, as a batch counts under its position,
// its mode and its split as well as under "all", so the lines do not add up. The rows only point
// to their conditions, which must outlive the call.
std::string Table(const std::vector<Row>& rows) {
  struct Set {
    const char* name;
    std::function<bool(const Row&)> in;
  };
  const Set sets[] = {
      {"all", [](const Row&) { return true; }},
      {"first of a sequence", [](const Row& r) { return r.b->position == 0; }},
      {"later in a sequence", [](const Row& r) { return r.b->position > 0; }},
      {"open-ended water", [](const Row& r) { return r.s->mode == WaterMode::OpenEnded; }},
      {"timed water", [](const Row& r) { return r.s->mode == WaterMode::Timed; }},
      {"cold 100 / hot 0", [](const Row& r) { return r.b->cold == 100; }},
      {"cold 60 / hot 40", [](const Row& r) { return r.b->cold == 60; }},
      {"cold 50 / hot 50", [](const Row& r) { return r.b->cold == 50; }},
      {"hot only", [](const Row& r) { return r.b->hot == 100; }},
  };
  std::ostringstream o;
  char line[512];
  o << "the real contents of the vessel:\n";
  // Headings and data lines repeat the same column widths, so a changed width has to be changed in
  // each format of the block.
  std::snprintf(line, sizeof line, "%-22s %5s %8s %8s %8s %8s %5s %5s %5s %6s %6s\n", "batches",
                "n", "within", "median", "p95", "max", "over", "short", "!end", "stock", "mis-");
  o << line;
  std::snprintf(line, sizeof line, "%-22s %5s %8s %8s %8s %8s %5s %5s %5s %6s %6s\n", "", "",
                "0.05 %", "|err| %", "|err| %", "|err| %", "", "", "", "limit", "booked");
  o << line;
  for (const Set& set : sets) {
    const Summary s = Summarise(rows, set.in);
    // A set without batches gets no line at all.
    if (s.n == 0) continue;
    // The share within is taken of all n batches, the errors only of those with a result, so small
    // errors can stand beside a low share. The temporary strings behind c_str() live until the
    // call is done.
    std::snprintf(line, sizeof line, "%-22s %5d %8s %8s %8s %8s %5d %5d %5d %6d %6d\n", set.name,
                  s.n, Percent(s.within, s.n).c_str(), Num(Quantile(s.absErrors, 0.5), 3).c_str(),
                  Num(Quantile(s.absErrors, 0.95), 3).c_str(),
                  Num(Quantile(s.absErrors, 1.0), 3).c_str(), s.overshoot, s.shortOnes, s.notEnded,
                  s.stockLimited, s.misBooked);
    o << line;
  }
  o << "\nthe program's own booking, and the water's time:\n";
  std::snprintf(line, sizeof line, "%-22s %5s %8s %8s %8s %8s %8s %8s\n", "batches", "n", "within",
                "median", "p95", "max", "time", "time");
  o << line;
  std::snprintf(line, sizeof line, "%-22s %5s %8s %8s %8s %8s %8s %8s\n", "", "", "0.05 %",
                "|err| %", "|err| %", "|err| %", "median", "worst");
  o << line;
  for (const Set& set : sets) {
    const Summary s = Summarise(rows, set.in);
    if (s.n == 0) continue;
    std::snprintf(line, sizeof line, "%-22s %5d %8s %8s %8s %8s %8s %8s\n", set.name, s.n,
                  Percent(s.bookedWithin, s.n).c_str(),
                  Num(Quantile(s.bookedErrors, 0.5), 3).c_str(),
                  Num(Quantile(s.bookedErrors, 0.95), 3).c_str(),
                  Num(Quantile(s.bookedErrors, 1.0), 3).c_str(),
                  (Num(Quantile(s.ratios, 0.5), 2) + " x").c_str(),
                  (Num(Quantile(s.ratios, 1.0), 2) + " x").c_str());
    o << line;
  }
  // Taken over the whole run, mis-booked batches included, so a single bad booking shows here.
  const Summary all = Summarise(rows, [](const Row&) { return true; });
  o << "largest |booked - real| in the vessel: " << Num(all.maxGap, 3) << " g\n";
  return o.str();
}

// Only some of the numbers come from the constants; the 0.05 % in the lines on over, short and
// stock limit is plain text and has to follow kTolerancePercent by hand.
std::string Definitions() {
  std::ostringstream o;
  o << "within: |real error| < " << kTolerancePercent
    << " % and the batch ended; real error = (c / 1 % - 1) x 100, c = stock % x S / (S + W), S and "
       "W the grams of\n"
       "  stock and water really in the simulated vessel at the result (+: too strong, water "
       "short; -: too weak).\n"
       "booked: the program's own error 100 - made / total x 100 (made, total from its batch "
       "record; its result\n"
       "  marker); |err| medians, p95 and maximum over the batches that reached their result.\n"
       "over / short: ended with the real error below -0.05 % / above +0.05 %; !end: no result "
       "within "
    << Num(kResultLimit, 0)
    << " s of the\n"
       "  accepted pour, or the run still on "
    << Num(kLiftLimit, 0)
    << " s after the vessel was lifted.\n"
       "stock limit: the stock as weighed differs from the stock in the vessel by 0.05 % of it or "
       "more (no water can\n"
       "  mend that). mis-booked: what the program booked in the vessel differs from what is in it "
       "by more than\n"
       "  8 x (noise + 0.005 g) + 0.02 g (a booking from an unsettled or missing reading).\n"
       "time: the water's time (accepted pour to the result) over its physical limit = water grams "
       "/ the summed\n"
       "  true flow of the batch's valves (cold: 12, hot: 11; bias and drift at the accepted pour, "
       "no scatter)\n"
       "  + the state gates of its path:\n";
  for (const PathWaits& p : AllPaths())
    o << "    " << p.path << ": " << Num(p.seconds, 1) << " s = " << p.gates << "\n";
  return o.str();
}

// The names must keep the order in which FiguresCsvFields() writes the values, as nothing ties the
// two together but position.
std::string FiguresCsvHeader() {
  return "outcome,reached_result,ended,state_at_result,state_after_lift,real_stock_g,real_water_g,"
         "real_concentration,real_error_percent,"
         "booked_error_percent,stock_weigh_error_percent,booking_gap_g,misbooked,water_needed_g,"
         "water_s,limit_s,"
         "ratio,delivered11_g,delivered12_g,delivered13_g,last_job_channel,last_job_status,failed_"
         "lines";
}

std::string FiguresCsvFields(const Row& r) {
  std::ostringstream o;
  const BatchFigures& f = r.f;
  // The ended column is the measure's own flag, not the outcome.
  o << OutcomeName(f.outcome) << "," << (f.reachedResult ? 1 : 0) << "," << (r.m.ended ? 1 : 0)
    << "," << r.m.stateAtResult << "," << r.m.stateAfterLift << "," << Num(r.m.realStock, 4) << ","
    << Num(r.m.realWater, 4) << "," << Num(f.realConcentration, 6) << "," << Num(f.realError, 4)
    << "," << Num(f.bookedError, 4) << "," << Num(f.stockWeighError, 4) << ","
    << Num(f.bookingGap, 4) << "," << (f.misBooked ? 1 : 0) << "," << Num(f.waterNeeded, 2) << ","
    << Num(f.waterSeconds, 1) << "," << Num(f.limitSeconds, 1) << "," << Num(f.ratio, 3);
  // The valves 11, 12 and 13 in that order, matching the three delivered columns of the header.
  for (double d : r.m.delivered) o << "," << Num(d, 3);
  o << "," << r.m.lastJobChannel << "," << r.m.lastJobStatus << "," << r.m.failedLines;
  return o.str();
}

}  // namespace dp::bench::accuracy
