// The display of the chosen bottle (bbpcc7): its catalogue entry, shelf life,
// last preparation and recipe entries; and the grid colours by shelf life
// (p999ap).
#include "app/qxadwb.h"
#include "core/format.h"
#include "core/text.h"
#include "recipe/catalogue_pairs.h"
#include "recipe/entry_state.h"
#include "recipe/recipe.h"
#include "recipe/shelf_life.h"
#include "store/captions.h"
#include "store/dye_catalogue.h"
#include "store/solution_record.h"
#include "store/time_log.h"

namespace dp::recipe {

namespace {

// The labels of the catalogue entry that show "---" until a bottle is shown.
constexpr int kEntryLabels[] = {6, 7, 53, 54, 17, 18, 19, 20, 21, 22, 13, 14, 15, 16, 51, 52};

// Finds bottle b in the current station's catalogue; the entry stays in
// CatalogueRecord. True when an entry lists the bottle.
bool LookUpBottle(int16_t b, std::string& code, float& concentration) {
  int16_t value = b;
  int16_t status = 0;
  AccessDyeCatalogue(kCatalogueFindBottle, value, code, concentration, status);
  return !code.empty() && concentration > 0;
}

void ShowCatalogueEntry(app::QXADWb& w, const std::string& code) {
  const CatalogueRecordData& entry = CatalogueRecord;
  w.Label4(6).SetCaption(ShowStoredText(code));
  w.Label4(7).SetCaption(ShowStoredText(entry.Description()));
  for (int k = 1; k <= kCataloguePairs; ++k) {
    const float c = entry.Concentration(k);
    if (c > 0) {
      PairBottleLabel(w, k).SetCaption(Format(entry.Bottle(k), "##0"));
      PairConcentrationLabel(w, k).SetCaption(ShowSingle(c, "#0.0###"));
    } else {
      PairConcentrationLabel(w, k).SetCaption("");
    }
  }
  w.Label4(17).SetCaption(ShowStoredText(entry.ShownFlag()));
  w.Label4(18).SetCaption(entry.UnitIsPercent() ? "%" : "g/l");
}

void ShowLastPreparation(app::QXADWb& w, const SolutionRecordData& rec) {
  w.Label4(68).SetCaption(ShowStoredText(rec.Use300g));
  w.Label4(71).SetCaption(ShowStoredText(rec.ManualAddition));
  w.Label4(70).SetBackColor(rec.ManualAddition == "1" ? 11 : 8);
  w.Label4(58).SetCaption(ShowSingle(rec.ActualConcentration, "##0.0000"));
  w.Label4(59).SetCaption(ShowSingle(rec.ErrorPercent, "##0.000") + "%");
  w.Label4(60).SetCaption(Trimmed(ShowStoredText(rec.PreparedAt)));
  w.Label4(65).SetCaption(ShowSingle(rec.TransferRatio, "##0.00%"));
  w.Label4(40).SetCaption(ShowStoredText(rec.TotalWeightText));
}

}  // namespace

ui::Control& PairBottleLabel(app::QXADWb& w, int k) { return w.Label4(k <= 4 ? 12 + k : 46 + k); }

ui::Control& PairConcentrationLabel(app::QXADWb& w, int k) {
  return w.Label4(k <= 4 ? 18 + k : 48 + k);
}

void bbpcc7(EntryState& e, app::QXADWb& w, int16_t b) {
  // Nothing shown yet.
  for (int i : kEntryLabels) w.Label4(i).SetCaption("---");
  if (b <= 0) return;

  // The catalogue entry and what is left of its shelf life.
  std::string code;
  float concentration = 0;
  ShelfLifeShown life;
  if (LookUpBottle(b, code, concentration)) {
    ShowCatalogueEntry(w, code);
    const float hours = SingleOf(CatalogueRecord.ShelfLife());
    const float elapsed = hours > 0 ? HoursSinceStamp(0, kStampFromSolution) : 0.0f;
    life = ShelfLifeDisplay(hours, elapsed);
    w.Label4(77).SetBackColor(life.colour);
  }
  w.Label4(76).SetCaption(life.lifeText);
  w.Label4(77).SetCaption(life.leftText);
  w.Label4(46).SetCaption("");
  w.Label4(47).SetCaption("");

  // The recipe entries of the last preparation.
  const SolutionRecordData& rec = SolutionRecord;
  w.Text1(0).SetText(Format(rec.CupCapacity, "###"));
  w.Text1(1).SetText(ShowSingle(rec.StockPercent, "#0.0###"));
  w.Text1(2).SetText(ShowSingle(rec.PrepPercent, "#0.0###"));
  ShowStrengthForBottle(w, b);
  w.Text1(3).SetText(Format(rec.ColdWaterPercent, "##0"));
  w.Text1(4).SetText(ShowSingle(rec.HotWaterPercent, "##0"));

  // Its switches and results.
  ShowLastPreparation(w, rec);

  gggttt(e, w);
  FindMatchedPair(e, w);
  CheckConcentrationMatch(e, w);
}

void p999ap(app::QXADWb& w) {
  // The grid's reads go through the record buffers; the record of the chosen
  // bottle is kept, since the run writes its results from it.
  const SolutionRecordData chosen = SolutionRecord;
  std::string code;
  for (int k = 1; k <= 150; ++k) {
    ui::Control& button = w.Label1(k - 1);
    const int16_t bottle = WholeOf(button.Caption());
    if (bottle <= 0) continue;
    AccessSolutionRecord(kSolutionGet, bottle);
    float concentration = 0;
    const bool found = LookUpBottle(bottle, code, concentration);
    const float life = found ? SingleOf(CatalogueRecord.ShelfLife()) : 0.0f;
    const float elapsed = life > 0 ? HoursSinceStamp(0, kStampFromSolution) : 0.0f;
    button.SetForeColor(GridColour(found, life, elapsed));
  }
  SolutionRecord = chosen;
}

}  // namespace dp::recipe
