// The main window object: its description, its control arrays, the names of
// its members for the scenario runner, and the routing of events to the
// window's handlers (buttons, entry boxes and timers here; label clicks and
// the entry checks to the recipe entry).
#include "app/qxadwb.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "recipe/recipe.h"
#include "core/registry.h"
#include "ui/form_desc.h"

extern const std::map<std::string, std::string> AppForms;

namespace dp::app {

namespace {

const ui::FormDesc& Description() {
  static const ui::FormDesc desc = ui::ParseFormDesc(AppForms.at("QXADWb.toml"), "QXADWb.toml");
  return desc;
}

std::unique_ptr<QXADWb>& Instance() {
  static std::unique_ptr<QXADWb> w;
  return w;
}

}  // namespace

ui::Control& ControlArray::operator()(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size()) || !items_[static_cast<size_t>(index)]) {
    std::fprintf(stderr, "fatal: QXADWb has no control %s(%d)\n", name_.c_str(), index);
    std::abort();
  }
  return *items_[static_cast<size_t>(index)];
}

void ControlArray::Bind(const ui::Form& form) {
  int hi = form.UBound(name_);
  items_.assign(static_cast<size_t>(hi + 1), nullptr);
  for (int i = 0; i <= hi; ++i) items_[static_cast<size_t>(i)] = form.Find(name_, i);
}

QXADWb::QXADWb() : ui::Form("QXADWb", Description()) { RegisterMembers(); }

QXADWb::~QXADWb() { UnregisterMembers(); }

void QXADWb::BindControls() {
  for (ControlArray* a : {&Command1, &Text1, &Label1, &Label2, &Label3, &Label4, &Label5, &Label6,
                          &Label7, &Label8, &Label9, &Label10, &Label11, &Label12, &Label13,
                          &Label14, &Label15, &Label16, &Label17, &Label18})
    a->Bind(*this);
}

void QXADWb::RegisterMembers() {
  Registry& r = Registry::Global();
  const std::string p = "QXADWb.";
  r.Scalar(p + "LanguageChoice", LanguageChoice);
  r.Scalar(p + "LanguageRequest", LanguageRequest);
  r.Scalar(p + "ActivateRefresh", ActivateRefresh);
  r.Scalar(p + "WaterStopMargin", WaterStopMargin);
  r.Scalar(p + "AutoConfirmSeconds", AutoConfirmSeconds);
  r.Scalar(p + "RunState", RunState);
  r.Scalar(p + "StateTime", StateTime);
  r.Scalar(p + "ConfirmRequest", ConfirmRequest);
  r.Scalar(p + "ExtraConfirm", ExtraConfirm);
  r.Scalar(p + "ZeroPending300", ZeroPending300);
  r.Scalar(p + "ZeroPending3k", ZeroPending3k);
  r.Scalar(p + "ZeroLock300", ZeroLock300);
  r.Scalar(p + "ZeroLock3k", ZeroLock3k);
  r.Scalar(p + "SelectedBottle", SelectedBottle);
  r.Scalar(p + "BottomWaterWeight", BottomWaterWeight);
  r.Scalar(p + "BlinkClock", BlinkClock);
  r.Scalar(p + "WaterExtraMargin", WaterExtraMargin);
  r.Scalar(p + "PourColour", PourColour);
  r.Scalar(p + "StableCount", StableCount);
  r.Scalar(p + "PourOverride", PourOverride);
  r.Scalar(p + "WaterPhase", WaterPhase);
  r.Scalar(p + "WaterStartGross", WaterStartGross);
  r.Scalar(p + "ValveIdleTime", ValveIdleTime);
  r.Scalar(p + "ConcentrationOverride", ConcentrationOverride);
  r.Scalar(p + "HotOnlyFlag", HotOnlyFlag);
  r.Array(p + "ZeroWeight", ZeroWeight);
  r.Array(p + "PlacementWeights", PlacementWeights);
  r.Array(p + "AutoConfirm", AutoConfirm);
  r.Array(p + "BatchStandTime", BatchStandTime);
  r.Array(p + "BatchTable", BatchTable);
  r.Array(p + "ManualOutputJob", ManualOutputJob);
  r.Scalar(p + "MeterSeconds", MeterSeconds);
  r.Scalar(p + "MeterOutput", MeterOutput);
  r.Scalar(p + "MeterCount", MeterCount);
  r.Scalar(p + "LastMeterNet", LastMeterNet);
  r.Scalar(p + "ShotSeconds", ShotSeconds);
  r.Scalar(p + "UnlockText", UnlockText);
  r.Scalar(p + "FocusText", FocusText);
  r.Scalar(p + "StationIndex", StationIndex);
  r.Scalar(p + "MatchedPair", MatchedPair);
  r.Scalar(p + "MatchedConcentration", MatchedConcentration);
  r.Scalar(p + "StockWeight", StockWeight);
  r.Scalar(p + "EntryCapacity", EntryCapacity);
  r.Scalar(p + "AdSelection", AdSelection);
  r.Scalar(p + "DeleteMode", DeleteMode);
}

void QXADWb::UnregisterMembers() {
  Registry& r = Registry::Global();
  std::vector<std::string> mine;
  for (const auto& [name, ref] : r.All())
    if (name.rfind("QXADWb.", 0) == 0) mine.push_back(name);
  for (const auto& n : mine) r.Remove(n);
}

// ---- Event routing ----------------------------------------------------------

void QXADWb::OnLoad() {
  BindControls();
  Form_Load();
}

void QXADWb::OnActivate() { Form_Activate(); }

void QXADWb::OnQueryUnload(bool& cancel, bool fromUser) {
  // Only the operator's close asks; END and the end of the program do not.
  if (fromUser) Form_Unload(cancel);
}

void QXADWb::OnClick(ui::Control& c) {
  const std::string& n = c.Name();
  if (n == "Command1") {
    Command1_Click(c.Index());
  } else if (n.rfind("Label", 0) == 0) {
    recipe::OnMainLabelClick(*this, c);
  }
}

void QXADWb::OnGotFocus(ui::Control& c) {
  if (c.Name() != "Text1") return;
  Text1_GotFocus(c.Index());
  recipe::OnEntryGotFocus(*this, c);
}

void QXADWb::OnLostFocus(ui::Control& c) {
  if (c.Name() == "Text1") recipe::OnEntryLostFocus(*this, c);
}

void QXADWb::OnKeyDown(ui::Control& c, int& keyCode) {
  if (c.Name() == "Text1") Text1_KeyDown(c.Index(), keyCode);
}

void QXADWb::OnKeyPress(ui::Control& c, int& keyAscii) {
  if (c.Name() == "Text1") Text1_KeyPress(c.Index(), keyAscii);
}

void QXADWb::OnTimer(ui::Control& c) {
  const std::string& n = c.Name();
  if (n == "Timer1") Timer1_Timer();
  else if (n == "Timer2") Timer2_Timer();
  else if (n == "Timer3") Timer3_Timer();
}

QXADWb& MainWindow() {
  auto& w = Instance();
  if (!w) w = std::make_unique<QXADWb>();
  return *w;
}

bool MainWindowExists() { return Instance() != nullptr; }

}  // namespace dp::app
