// MaintainSlotGroups and AdvanceFreeSlot: the slot maintenance of parameter
// file 93 run by LoadSettings.
#include "core/format.h"
#include "core/registry.h"
#include "store/dye_catalogue.h"
#include "store/param_record.h"
#include "store/slot_groups.h"

namespace dp {

int16_t SlotGroups[23] = {};

namespace {

const bool registered = [] {
  Registry::Global().Array("SlotGroups", SlotGroups);
  return true;
}();

// True when the dye catalogue of the current station lists bottle n with a
// concentration above 0.
bool CatalogueStocks(int16_t n) {
  int16_t value = n, status = 0;
  std::string text;
  float concentration = 0;
  AccessDyeCatalogue(kCatalogueFindBottle, value, text, concentration, status);
  return concentration > 0;
}

// Steps 2 and 3 for group g: keep a valid occupied current slot, else move on.
void KeepOrAdvance(int g) {
  int16_t c = ReadParamInt(kSlotFile, static_cast<int16_t>(20 + g), 2);
  if (c >= 1 && c <= 10 && SlotGroups[(g - 1) * 10 + c] >= 1) {
    SlotGroups[20 + g] = c;
  } else {
    AdvanceFreeSlot(g);
  }
}

}  // namespace

void MaintainSlotGroups() {
  (void)registered;
  for (int16_t e = 1; e <= 20; ++e) {
    int16_t n = ReadParamInt(kSlotFile, e, 3);
    if (n > 0 && CatalogueStocks(n)) {
      WriteParamText(kSlotFile, e, "");
      n = 0;
    }
    SlotGroups[e] = n;
  }
  KeepOrAdvance(1);
  KeepOrAdvance(2);
}

void AdvanceFreeSlot(int g) {
  if (g != 1 && g != 2) return;
  int k = SlotGroups[20 + g];
  for (int step = 0; step < 11; ++step) {
    k = (k >= 1 && k <= 9) ? k + 1 : 1;
    if (SlotGroups[(g - 1) * 10 + k] >= 1) {
      SlotGroups[20 + g] = static_cast<int16_t>(k);
      WriteParamText(kSlotFile, static_cast<int16_t>(20 + g), Format(k, "00"));
      return;
    }
  }
}

}  // namespace dp
