// Drawing the sequences and batches of an accuracy run, and writing them out
// as scenario text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "bench/accuracy/conditions.h"
#include "core/format.h"

namespace dp::bench::accuracy {

namespace {

// One stream per sequence, made from the run's seed and the sequence's
// number, so that a sequence is the same whatever else the run holds.
class Draw {
 public:
  // The 64-bit seed is passed as two halves because seed_seq keeps only 32 bits of each value.
  // Every draw advances the one generator, so adding, removing or reordering draws changes all
  // later values of the sequence.
  Draw(uint64_t seed, int sequence) {
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                      static_cast<uint32_t>(sequence), 0xacc0u};
    rng_.seed(seq);
  }
  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  // Both ends are included, so Whole(0, 3) can give four values.
  int Whole(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  uint64_t Bits() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

// Rounds to the nearest multiple of step, which must not be 0. The steps match the decimals that
// ScenarioText prints, so a rounded setting is also the value the simulated machine is given.
double Round(double v, double step) { return std::round(v / step) * step; }

std::string Num(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// The cold/hot splits a batch is drawn from: the three of the recipe
// entry, and hot water only.
constexpr int kSplits[][2] = {{100, 0}, {60, 40}, {50, 50}, {0, 100}};

ValveSetting DrawValve(Draw& d, int channel, double calibration) {
  ValveSetting v;
  v.channel = channel;
  v.calibration = calibration;
  v.bias = Round(d.Uniform(-0.10, 0.10), 0.001);
  v.scatter = Round(d.Uniform(0.01, 0.05), 0.001);
  v.driftAmplitude = Round(d.Uniform(0.01, 0.03), 0.001);
  v.driftPeriodHours = Round(d.Uniform(6, 24), 0.1);
  v.driftPhaseHours = Round(d.Uniform(0, v.driftPeriodHours), 0.1);
  return v;
}

BatchConditions DrawBatch(Draw& d, int index, int sequence, int position) {
  BatchConditions b;
  b.index = index;
  b.sequence = sequence;
  b.position = position;
  b.amount = Round(d.Uniform(200, 2000), 10);
  // Stock 2 % .. 50 % of the amount at a preparation of 1 %: a stock of
  // 50 % .. 2 %, in hundredths as an operator types it.
  const double share = d.Uniform(0.02, 0.50);
  // The share is drawn, not the percentage, which spreads the stock weights evenly over the
  // amount. A share of 0.08 gives 1 / 0.08 = 12.5 %.
  b.stockPercent = std::clamp(Round(1 / share, 0.01), 2.0, 50.0);
  // The upper bound must stay the last row index of kSplits.
  const int split = d.Whole(0, 3);
  b.cold = kSplits[split][0];
  b.hot = kSplits[split][1];
  b.tare = Round(d.Uniform(220, 450), 1);  // above the 200 g vessel limit
  b.pourFactor = Round(d.Uniform(0.98, 1.02), 0.0001);
  // Pour() reads the amount, stock percentage and pour factor, so those must be set before this
  // line. The rate aims at a pour of 6 to 12 s, but never falls below 1 g/s: 4 g is poured in 4 s.
  b.pourRate = std::max(1.0, Round(b.Pour() / d.Uniform(6, 12), 0.1));
  b.liftDelay = Round(d.Uniform(0, 5), 0.1);
  // Only later batches have a gap; ScenarioText already waits after the start.
  b.gapBefore = position == 0 ? 0 : Round(d.Uniform(60, 900), 1);
  return b;
}

}  // namespace

const char* ModeName(WaterMode m) { return m == WaterMode::Timed ? "timed" : "open-ended"; }

// The drift is a sine over the day, zero at the phase hour. With amplitude 0.02, period 12 h and
// phase 3 h, 06:00 gives sin(2π * 3 / 12) = 1, so the flow is 2 % above Flow().
double ValveSetting::TrueFlow(double secondsOfDay) const {
  constexpr double kTwoPi = 6.283185307179586;
  return Flow() * (1 + driftAmplitude * std::sin(kTwoPi * (secondsOfDay / 3600 - driftPhaseHours) /
                                                 driftPeriodHours));
}

// For 1000 g from a 20 % stock this gives (1 / 20) * 1000 = 50 g. The preparation is fixed at 1,
// the value ScenarioText types into Text1(2). ScenarioText also expects this result as a caption
// with three decimals, so a change of precision here could make that check fail.
double BatchConditions::StockTarget() const {
  // As the recipe calculation: (1 / (stock / prep)) x capacity from the
  // single-precision entries, the intermediate results unrounded, the result
  // in single precision.
  const double stock = static_cast<float>(stockPercent), prep = 1.0f,
               cap = static_cast<float>(amount);
  return static_cast<double>(static_cast<float>((1 / (stock / prep)) * cap));
}

double BatchConditions::Pour() const { return Round(StockTarget() * pourFactor, 0.01); }

// Draws sequences until exactly o.batches batches exist, cutting the last one short: with 10
// wanted, draws of 4, 4 and 5 become 4, 4 and 2. The minimum per sequence must not exceed the
// maximum, and the maximum must be at least 1, or the loop never ends.
std::vector<SequenceConditions> DrawRun(const RunOptions& o) {
  std::vector<SequenceConditions> run;
  int index = 0;
  for (int q = 0; index < o.batches; ++q) {
    Draw d(o.seed, q);
    SequenceConditions s;
    s.index = q;
    s.machineSeed = d.Bits();
    // The mode is chosen without a draw, so the same seed gives the same valves and batches in
    // either mode and the two can be compared. timedOnly wins if both options are set; with
    // neither, even sequences are open-ended.
    s.mode = o.timedOnly  ? WaterMode::Timed
             : o.openOnly ? WaterMode::OpenEnded
                          : (q % 2 == 0 ? WaterMode::OpenEnded : WaterMode::Timed);
    s.valves[0] = DrawValve(d, 11, 10);
    s.valves[1] = DrawValve(d, 12, 10);
    s.valves[2] = DrawValve(d, 13, 1);
    s.noise5 = Round(d.Uniform(0, 0.02), 0.001);
    // A start between 06:00 and 14:00, both included.
    s.startSecondOfDay = 6 * 3600 + d.Whole(0, 8 * 3600);
    const int n = std::min(d.Whole(o.perSequenceMin, o.perSequenceMax), o.batches - index);
    // index counts through the whole run, while p starts again at 0 in each sequence.
    for (int p = 0; p < n; ++p) s.batches.push_back(DrawBatch(d, index++, q, p));
    run.push_back(std::move(s));
  }
  return run;
}

// Writes the sequence as a script in which each act of the operator waits for the run state that
// allows it. A negative lastPosition writes all batches; otherwise the script stops after that
// position.
std::string ScenarioText(const SequenceConditions& s, int lastPosition,
                         const std::string& learnFile) {
  std::ostringstream o;
  // 45296 s, for example, becomes 12:34:56.
  const int h = s.startSecondOfDay / 3600, m = s.startSecondOfDay / 60 % 60,
            sec = s.startSecondOfDay % 60;
  char clock[64];
  std::snprintf(clock, sizeof clock, "clock 2026-01-05 %02d:%02d:%02d", h, m, sec);
  o << "# Accuracy sequence " << s.index << ": " << ModeName(s.mode) << " water, balance 5 noise "
    << Num(s.noise5, 3) << " g, machine seed " << s.machineSeed << "\n";
  o << clock << "\n";
  o << "install demo\n";
  if (s.mode == WaterMode::Timed) o << "param 44 36 \"999\"\n";
  if (!learnFile.empty())
    o << "file \"C:\\KORTEXE\\QXDAT\\dyeprep.toml\" from \"" << learnFile << "\"\n";
  o << "machine seed " << s.machineSeed << "\n";
  for (const ValveSetting& v : s.valves) {
    const std::string c = std::to_string(v.channel);
    o << "machine flow " << c << " " << Num(v.Flow(), 4) << "\n";
    o << "machine scatter " << c << " " << Num(v.scatter, 3) << "\n";
    o << "machine drift " << c << " " << Num(v.driftAmplitude, 3) << " "
      << Num(v.driftPeriodHours, 1) << " " << Num(v.driftPhaseHours, 1) << "\n";
  }
  o << "machine noise 5 " << Num(s.noise5, 3) << "\n";
  o << "answer ok always\n";
  o << "start\n";
  o << "wait 2\n";
  for (const BatchConditions& b : s.batches) {
    // Leaving the loop here relies on the batches being in order of position, as DrawRun adds
    // them.
    if (lastPosition >= 0 && b.position > lastPosition) break;
    const std::string k = std::to_string(b.index);
    o << "# batch " << k << ": " << Describe(s, b) << "\n";
    if (b.gapBefore > 0) o << "wait " << Num(b.gapBefore, 1) << "\n";
    // The log marks carry the run-wide batch number, so they stay distinct when the logs of
    // several sequences are read together.
    o << "log \"@start " << k << "\"\n";
    o << "set QXADWb.Text1(0).text \"" << Num(b.amount, 0) << "\"\n";
    o << "set QXADWb.Text1(1).text \"" << Num(b.stockPercent, 2) << "\"\n";
    o << "set QXADWb.Text1(2).text \"1\"\n";
    o << "set QXADWb.Text1(3).text \"" << b.cold << "\"\n";
    o << "set QXADWb.Text1(4).text \"" << b.hot << "\"\n";
    o << "click QXADWb.Command1(1)\n";
    o << "expect QXADWb.Label4(47).caption == \""
      << Format(static_cast<float>(b.StockTarget()), "###0.000") << "\"\n";
    o << "wait until var QXADWb.RunState == 4 within 20\n";
    o << "wait 2\n";
    o << "machine place vessel " << Num(b.tare, 0) << "\n";
    o << "wait until var QXADWb.RunState == 6 within 20\n";
    // The operator pours once the tare of the vessel is taken (on a noisy
    // balance that can take a while: the display shows when).
    o << "wait until var QXADWb.ZeroPending3k == 0 within 60\n";
    o << "machine pour " << Num(b.Pour(), 2) << " " << Num(b.pourRate, 1) << "\n";
    // Waits for the pour, rounded up to whole seconds, plus 4 s: 50.6 g at 5.1 g/s takes 9.9 s, so
    // the wait is 14 s.
    o << "wait " << Num(std::ceil(b.Pour() / b.pourRate) + 4, 0) << "\n";
    o << "click QXADWb.Command1(1)\n";
    o << "wait until var QXADWb.RunState != 6 within 30\n";
    o << "log \"@accepted " << k << "\"\n";
    o << "wait until var QXADWb.RunState == 31 within " << Num(kResultLimit, 0) << "\n";
    o << "log \"@result " << k << "\"\n";
    o << "expect var QXADWb.ZeroWeight(9) == 1\n";
    if (b.liftDelay > 0) o << "wait " << Num(b.liftDelay, 1) << "\n";
    o << "machine remove vessel\n";
    o << "wait until var QXADWb.RunState == 0 within " << Num(kLiftLimit, 0) << "\n";
    o << "log \"@ended " << k << "\"\n";
    // Whatever is left of the batch the operator ends (at rest the button
    // does nothing that matters).
    o << "click QXADWb.Command1(3)\n";
    o << "wait 2\n";
  }
  return o.str();
}

std::string Describe(const SequenceConditions& s, const BatchConditions& b) {
  std::ostringstream o;
  o << Num(b.amount, 0) << " g at 1 % from " << Num(b.stockPercent, 2) << " % stock (target "
    << Num(b.StockTarget(), 3) << " g, poured " << Num(b.Pour(), 2)
    << " g = " << Num(b.pourFactor * 100, 2) << " %), cold " << b.cold << " / hot " << b.hot << ", "
    << ModeName(s.mode) << ", vessel " << Num(b.tare, 0) << " g, valves";
  // Bias, scatter and drift are stored as fractions and shown as percentages. Num writes only a
  // minus sign, so the plus is added here: 0.035 shows as +3.5 %.
  for (const ValveSetting& v : s.valves)
    o << " " << v.channel << ": " << (v.bias >= 0 ? "+" : "") << Num(v.bias * 100, 1) << " % ±"
      << Num(v.scatter * 100, 1) << " % drift " << Num(v.driftAmplitude * 100, 1) << " %";
  o << ", noise " << Num(s.noise5, 3) << " g, lift after " << Num(b.liftDelay, 1) << " s";
  return o.str();
}

// The names must keep the order of CsvFields; a new column goes into both at the same place.
// Adjacent literals join, so the split "lift_" and "delay_s" is one column. The line end is left
// to the caller.
std::string CsvHeader() {
  return "batch,sequence,position,mode,amount_g,stock_percent,stock_target_g,pour_factor,poured_g,"
         "cold,hot,tare_g,"
         "bias11,bias12,bias13,scatter11,scatter12,scatter13,drift11,drift12,drift13,noise5_g,lift_"
         "delay_s,"
         "gap_s,machine_seed";
}

std::string CsvFields(const SequenceConditions& s, const BatchConditions& b) {
  std::ostringstream o;
  o << b.index << "," << s.index << "," << b.position << "," << ModeName(s.mode) << ","
    << Num(b.amount, 0) << "," << Num(b.stockPercent, 2) << "," << Num(b.StockTarget(), 3) << ","
    << Num(b.pourFactor, 4) << "," << Num(b.Pour(), 2) << "," << b.cold << "," << b.hot << ","
    << Num(b.tare, 0);
  // One loop per quantity groups the columns as the header does. The valves must be in the order
  // 11, 12, 13, as DrawRun fills them, because the channel itself is not written.
  for (const ValveSetting& v : s.valves) o << "," << Num(v.bias, 3);
  for (const ValveSetting& v : s.valves) o << "," << Num(v.scatter, 3);
  for (const ValveSetting& v : s.valves) o << "," << Num(v.driftAmplitude, 3);
  o << "," << Num(s.noise5, 3) << "," << Num(b.liftDelay, 1) << "," << Num(b.gapBefore, 1) << ","
    << s.machineSeed;
  return o.str();
}

}  // namespace dp::bench::accuracy
