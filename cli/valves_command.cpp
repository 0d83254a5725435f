// `dyeprep valves [--json]`: what the station has learned of its water
// valves 11, 12 and 13 from their weighed shots, beside their calibration:
// the learned flow, the opening offset (dead time or drip), the scatter, the
// shots counted, the drift from the calibration, the stop error of the
// open-ended fill, and, for a valve that is used by its calibration, why.
// A read: it makes no folder and no file.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/stored_reads.h"
#include "core/format.h"
#include "plc/valve_learning.h"
#include "store/app_settings.h"
#include "store/settings.h"
#include "store/table_slots.h"

namespace dp::cli {

namespace {

using json = nlohmann::ordered_json;

// Adds the valves subcommand, which puts each water valve's calibration beside the estimate
// learned for it. The callback opens a Reading, loads the settings, resets the learning, and then
// takes a Calibration and a plc::ValveEstimate for each entry of kWaterValves. ValveJson or
// PrintValve turns the pair into output, and both take the reason a valve is not learned from
// WhyText. JSON is gathered in one array and printed at the end, while text is printed valve by
// valve.
struct WaterValve {
  int number;
  const char* name;
};
constexpr WaterValve kWaterValves[] = {{11, "hot"}, {12, "cold"}, {13, "small cold"}};

// Going through the shortest text keeps a float's own digits: 0.1f widened straight to double
// would be printed as 0.10000000149011612. NaN and infinity become null, as JSON has no number for
// them.
json Number(float x) {
  if (!std::isfinite(x)) return nullptr;
  return std::stod(ShortestText(x));
}

std::string Fixed(double x, int decimals) {
  if (!std::isfinite(x)) return "-";
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, x);
  return b;
}

// Fixed writes a minus itself, so only the plus is added: with one decimal, 2.5 gives "+2.5" and
// -2.5 gives "-2.5".
std::string Signed(double x, int decimals) { return (x >= 0 ? "+" : "") + Fixed(x, decimals); }

struct Calibration {
  float seconds = 0, grams = 0, flow = 0;
};

// Seconds and grams come from the valve's slot, but the flow is the one plc::ValveFor reports; it
// is not divided out here.
Calibration CalibrationOf(int valve) {
  const auto slot = ValveSlot(valve);
  return Calibration{slot.calSeconds, slot.calGrams, plc::ValveFor(valve).calibratedFlow};
}

// "dead 0.40 s", "drip 1.2 g", "none fitted".
std::string OffsetText(const plc::ValveEstimate& e) {
  if (!e.offsetFitted) return "not fitted";
  // The sign of the offset picks the wording, and an offset of exactly 0 reads as dead time.
  if (e.offset >= 0) return "dead " + Fixed(e.dead, 2) + " s";
  return "drip " + Fixed(e.drip, 2) + " g";
}

// Why a valve is used by its calibration, with the figure that decided it.
std::string WhyText(const plc::ValveEstimate& e) {
  const plc::EstimateRules rules;
  std::string why = plc::NotLearnedText(e.why);
  switch (e.why) {
    case plc::NotLearned::TooFew:
      why += " (" + std::to_string(e.shots) + " of " + std::to_string(rules.minShots) + ")";
      break;
    case plc::NotLearned::TooShort:
      why += " (" + std::to_string(e.shortShots) + " under " + Fixed(rules.minSeconds, 1) +
             " s or " + Fixed(rules.minGrams, 0) + " g)";
      break;
    case plc::NotLearned::TooScattered:
      why +=
          " (" + Fixed(e.scatter * 100, 1) + " % over " + Fixed(rules.maxScatter * 100, 0) + " %)";
      break;
    case plc::NotLearned::OffCalibration:
      // driftPercent is already a percentage while maxDrift is a fraction, as scatter and its
      // limit are above: a drift of 12.34 against a limit of 0.1 reads "+12.3 %, beyond ±10 %".
      why += " (" + Signed(e.driftPercent, 1) + " %, beyond ±" + Fixed(rules.maxDrift * 100, 0) +
             " %)";
      break;
    default: break;
  }
  return why;
}

json ValveJson(const WaterValve& v, const Calibration& c, const plc::ValveEstimate& e,
               bool learnOn) {
  json j;
  j["valve"] = v.number;
  j["name"] = v.name;
  j["calibration"] = {
      {"seconds", Number(c.seconds)}, {"grams", Number(c.grams)}, {"flow", Number(c.flow)}};
  j["learned"] = e.trusted();
  // A trusted estimate counts as learned even while learning is off, but the valve is then still
  // used by its calibration.
  j["used"] = learnOn && e.trusted() ? "learned" : "calibration";
  j["why"] = e.trusted() ? json(nullptr) : json(WhyText(e));
  // Null tells a missing fit from a fitted value of 0. A valve that is fitted but not trusted
  // still shows its figures.
  j["flow"] = e.fitted ? Number(e.flow) : json(nullptr);
  j["offset"] = e.fitted ? Number(e.offset) : json(nullptr);
  j["offsetFitted"] = e.offsetFitted;
  j["dead"] = e.fitted ? Number(e.dead) : json(nullptr);
  j["drip"] = e.fitted ? Number(e.drip) : json(nullptr);
  j["scatter"] = e.fitted ? Number(e.scatter) : json(nullptr);
  j["shots"] = e.shots;
  j["outliers"] = e.outliers;
  j["shortShots"] = e.shortShots;
  j["stored"] = e.stored;
  // Drift is measured against the calibrated flow, so without one there is no figure to give.
  j["driftPercent"] = e.fitted && c.flow > 0 ? Number(e.driftPercent) : json(nullptr);
  j["drifted"] = plc::DriftedFromCalibration(e);
  j["stopError"] = e.stopLearned ? json{{"grams", Number(e.stopError)},
                                        {"scatter", Number(e.stopScatter)},
                                        {"stops", e.stops}}
                                 : json(nullptr);
  return j;
}

void PrintValve(const WaterValve& v, const Calibration& c, const plc::ValveEstimate& e,
                bool learnOn) {
  std::printf("valve %d (%s)\n", v.number, v.name);
  if (c.flow > 0)
    std::printf("  calibration  %s g/s  (%s g in %s s)\n", Fixed(c.flow, 3).c_str(),
                Fixed(c.grams, 2).c_str(), Fixed(c.seconds, 1).c_str());
  else
    std::printf("  calibration  none\n");
  if (e.fitted) {
    std::printf("  learned      %s g/s  offset %s s (%s)  scatter %s %%  drift %s %%\n",
                Fixed(e.flow, 3).c_str(), Fixed(e.offset, 2).c_str(), OffsetText(e).c_str(),
                Fixed(e.scatter * 100, 1).c_str(),
                c.flow > 0 ? Signed(e.driftPercent, 1).c_str() : "-");
  }
  std::printf("  shots        %d counted, %d outliers, %d too short, %d stored\n", e.shots,
              e.outliers, e.shortShots, e.stored);
  if (e.stopLearned)
    std::printf("  stop error   %s g after the watch's stop (spread %s g, %d stops)\n",
                Fixed(e.stopError, 2).c_str(), Fixed(e.stopScatter, 2).c_str(), e.stops);
  if (!e.trusted())
    std::printf("  not learned: %s; the calibration is used\n", WhyText(e).c_str());
  else if (!learnOn)
    std::printf("  learned, but [dosing] learn is off: the calibration is used\n");
  else
    std::printf("  the learned flow is used\n");
  if (plc::DriftedFromCalibration(e))
    std::printf("  drifted %s %% from its calibration: recalibrate the valve\n",
                Signed(e.driftPercent, 1).c_str());
}

}  // namespace

void AddValvesCommand(CLI::App& app, Context& ctx) {
  auto asJson = std::make_shared<bool>(false);
  auto* cmd = app.add_subcommand(
      "valves", "what the station learned of its water valves, beside their calibration");
  cmd->add_flag("--json", *asJson, "print JSON");
  // The lambda holds a copy of the shared pointer, which keeps the flag alive after this function
  // returns; CLI11 writes to it while parsing, before the callback runs. ctx is held by reference
  // and must outlive the parsing.
  cmd->callback([&ctx, asJson] {
    // Stays in scope to the end of the callback, so its read-only access also covers loading the
    // settings and the learning.
    Reading reading;
    if (!reading.Begin(ctx)) return;
    LoadSettings();
    store::LoadAppSettings();
    plc::ResetValveLearning();
    const bool learnOn = plc::LearningOn();
    json all = json::array();
    bool first = true;
    for (const WaterValve& v : kWaterValves) {
      const Calibration c = CalibrationOf(v.number);
      const plc::ValveEstimate e = plc::LearnedValve(v.number);
      if (*asJson) {
        all.push_back(ValveJson(v, c, e, learnOn));
        continue;
      }
      if (!first) std::printf("\n");
      first = false;
      PrintValve(v, c, e, learnOn);
    }
    if (*asJson) {
      json j{{"learn", learnOn}, {"valves", all}};
      // The replace handler turns invalid UTF-8 into U+FFFD, where the default one would throw.
      std::cout << j.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    } else if (!learnOn) {
      std::printf(
          "\n[dosing] learn = false in dyeprep.toml: every valve is used by its calibration\n");
    }
  });
}

}  // namespace dp::cli
