// The recipe calculation on the main window: the weight calculation gggttt,
// the strength factor of an undiluted stock and the corrected preparation
// percent, and the check that the preparation percent is the concentration
// the catalogue registers for the chosen bottle.
#include "app/qxadwb.h"
#include "core/format.h"
#include "core/text.h"
#include "recipe/catalogue_pairs.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"
#include "recipe/weights.h"
#include "store/settings.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "store/strength_file.h"

namespace dp::recipe {

namespace {

// Text colour of the corrected percent: grey for the plain factor 1, yellow
// when a factor corrects it.
int FactorColour(float f) { return f == 1.0f ? 7 : 14; }

// The strength factor stored for a bottle of the current station.
float StoredStrengthFactor(int bottle) {
  AccessD140Record(kD140Get, D140RecordNumber(StationNumber, bottle));
  return StrengthFactorOf(D140Record);
}

// The factor in Text1(9) and the percent it corrects in Label4(80).
void ShowFactor(app::QXADWb& w, float f, float prep) {
  w.Text1(9).SetText(Format(f, "##0.0###"));
  w.Label4(80).SetCaption(ShowSingle(prep * f, "##0.0####"));
  w.Label4(80).SetForeColor(FactorColour(f));
}

}  // namespace

void gggttt(EntryState& e, app::QXADWb& w) {
  w.Label4(46).SetCaption("---");
  w.Label4(47).SetCaption("---");
  e.StockWeight = 0;

  WeightInputs in;
  in.capacity = SingleOf(w.Text1(0).Text());
  in.stock = SingleOf(w.Text1(1).Text());
  in.prep = SingleOf(w.Text1(2).Text());
  in.corrected = SingleOf(w.Label4(80).Caption());
  in.cold = SingleOf(w.Text1(3).Text());
  in.hot = SingleOf(w.Text1(4).Text());
  in.use300g = w.Label4(68).Caption();
  in.defaultUse300g = DispenseOptions[7];
  in.minimumStock = DispenseOptions[9];
  e.EntryCapacity = in.capacity;

  const WeightTargets t = CalculateWeights(in);
  e.StockWeight = t.stockWeight;
  if (t.setUse300g) w.Label4(68).SetCaption(t.use300gCaption);
  w.Label4(46).SetCaption(t.target300);
  w.Label4(47).SetCaption(t.target3k);
  if (t.emptyWaterBoxes) {
    w.Text1(3).SetText("");
    w.Text1(4).SetText("");
  }
}

void ShowStrengthForBottle(app::QXADWb& w, int16_t b) {
  const SolutionRecordData& rec = SolutionRecord;
  if (rec.StockPercent == 100.0f) {
    ShowFactor(w, StoredStrengthFactor(b), rec.PrepPercent);
  } else {
    w.Label4(80).SetCaption("---");
    w.Text1(9).SetText("-");
  }
}

void ShowStrengthForEntry(app::QXADWb& w) {
  if (SingleOf(w.Text1(1).Text()) == 100.0f && w.SelectedBottle >= 1) {
    ShowFactor(w, StoredStrengthFactor(w.SelectedBottle), SingleOf(w.Text1(2).Text()));
  } else {
    w.Label4(80).SetCaption("---");
    w.Text1(9).SetText("1.0");
  }
}

void ShowCorrectedPercent(app::QXADWb& w) {
  if (SingleOf(w.Text1(1).Text()) != 100.0f) return;
  const float prep = SingleOf(w.Text1(2).Text());
  if (prep > 0 && w.SelectedBottle > 0) {
    // The factor as entered, without the range of a stored factor.
    const float f = SingleOf(w.Text1(9).Text());
    w.Label4(80).SetCaption(ShowSingle(prep * f, "##0.0####"));
    w.Label4(80).SetForeColor(FactorColour(f));
  } else {
    w.Label4(80).SetCaption(Trimmed(w.Text1(2).Text()));
    w.Text1(9).SetText("1.0");
  }
}

void FindMatchedPair(EntryState& e, app::QXADWb& w) {
  e.MatchedPair = 0;
  for (int k = 1; k <= kCataloguePairs; ++k) {
    const int16_t bottle = WholeOf(PairBottleLabel(w, k).Caption());
    e.MatchedConcentration = SingleOf(PairConcentrationLabel(w, k).Caption());
    if (bottle == w.SelectedBottle) {
      e.MatchedPair = static_cast<int16_t>(k);
      return;
    }
  }
}

bool CheckConcentrationMatch(const EntryState& e, app::QXADWb& w) {
  if (Trimmed(w.Label4(6).Caption()) == "---") {
    // No catalogue entry for the bottle: nothing to match against.
    w.Label4(2).SetBackColor(0);
    return true;
  }
  const bool match = e.MatchedPair != 0 && e.MatchedConcentration == SingleOf(w.Text1(2).Text());
  if (!match) w.Command1(1).SetEnabled(false);
  w.Label4(2).SetBackColor(match ? 9 : 12);
  return match;
}

}  // namespace dp::recipe
