// The dose job monitor window: its description, members, load, position
// record, captions and buttons. The refresh is in w300_refresh.cpp.
#include <map>
#include <memory>
#include <string>

#include "app/apply_captions.h"
#include "core/format.h"
#include "core/registry.h"
#include "core/val.h"
#include "plc/dose_control.h"
#include "plc/table_slots.h"
#include "run/w300.h"
#include "run/w300_place.h"
#include "store/captions.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "ui/form_desc.h"

extern const std::map<std::string, std::string> RunForms;

namespace dp::run {

namespace {

constexpr int16_t kPositionFile = 77;
constexpr int32_t kMaxLeft = 15000, kMaxTop = 8000;

const ui::FormDesc& Description() {
  static const ui::FormDesc desc = ui::ParseFormDesc(RunForms.at("w300.toml"), "w300.toml");
  return desc;
}

int32_t Clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// The captions over the figures (Label2 of the figure's index): the
// balance coefficient's from its caption record, the others from records
// of this program; a record blank in the current language keeps the
// built-in caption.
constexpr CaptionEntry kFigureCaptions[] = {
    {"Label2", 0, 2410}, {"Label2", 1, 2411}, {"Label2", 2, 2412},
    {"Label2", 5, 2413}, {"Label2", 6, 2414}, {"Label2", 7, 2111},
    {"Label2", 8, 2415}, {"Label2", 9, 2416}, {"Label2", 12, 2417},
};

}  // namespace

W300::W300() : ui::Form("w300", Description()) {
  Events().Add({
      {"Command1", ui::Event::Click, ui::Method(&W300::Command1_Click)},
      {"Timer1", ui::Event::Timer, ui::Method(&W300::Timer1_Timer)},
  });
  RegisterMembers();
}

W300::~W300() { UnregisterMembers(); }

void W300::RegisterMembers() { DP_REGISTER_MEMBERS("w300", W300_MEMBERS); }

void W300::UnregisterMembers() { DP_UNREGISTER_MEMBERS("w300", W300_MEMBERS); }

void W300::BindLabels() {
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i] = ShownValue{};
    labels_[i].label = &(*this)("Label1", static_cast<int>(i));
  }
}

void W300::ShowValue(int i, float value, std::string_view pattern, std::string_view suffix) {
  ShownValue& s = labels_[static_cast<size_t>(i)];
  if (s.valid && s.value == value && s.pattern == pattern) return;
  std::string text = Format(value, pattern);
  text.append(suffix);
  s.label->SetCaption(std::move(text));
  s.value = value;
  s.pattern = pattern;
  s.valid = true;
}

void W300::Form_Load() {
  BindLabels();
  MonitorSlot = 5;
  MonitorDelivered = 0;
  MonitorCloseClock = 0;
  getput(0, MonitorSlot);
  KeepFiguresInSight();
  pvbvb();
  Label1(3).SetCaption("");
  ShowPostedJob();
  Timer1().SetInterval(5);
  SetTopMost(true);  // above every other window, where it stands and as large as it is
}

void W300::ShowPostedJob() {
  const DoseJobFields job = DoseJobSlot(MonitorSlot);
  MonitorCloseClock = 0;
  ShowValue(1, job.target, BalanceFormat[MonitorSlot]);
  ShowValue(9, job.tolerance, BalanceFormat[MonitorSlot]);
}

void W300::getput(int16_t mode, int16_t record) {
  if (mode == 0) {
    AccessParamRecord(kParamGet, record, kPositionFile);
    MonitorLeft = Clamp(CLng(Val(ParamChars(5))), kMaxLeft);
    MonitorTop = Clamp(CLng(Val(ParamRecord.substr(5, 5))), kMaxTop);
    Move(MonitorLeft, MonitorTop);
    return;
  }
  const int32_t left = Left(), top = Top();
  if (left == MonitorLeft && top == MonitorTop) return;
  ParamRecord = std::string(kParamRecordLength, ' ');
  ParamRecord.replace(
      0, 10,
      Format(static_cast<double>(left), "00000") + Format(static_cast<double>(top), "00000"));
  ParamRecord.resize(kParamRecordLength, ' ');
  AccessParamRecord(kParamPut, record, kPositionFile);
}

void W300::KeepFiguresInSight() {
  const ScreenPlace place = ClearPlace(
      {MonitorLeft, MonitorTop}, Width(), Height() + kWindowFrameTop, MainWindowFiguresOnScreen(),
      ui::Desktop::Get().ScreenWidth(), ui::Desktop::Get().ScreenHeight());
  if (place.left == MonitorLeft && place.top == MonitorTop) return;
  // Kept as the place read, so the record is only rewritten when the
  // operator moves the window.
  MonitorLeft = place.left;
  MonitorTop = place.top;
  Move(MonitorLeft, MonitorTop);
}

void W300::pvbvb() {
  ApplyCaptions(*this, w300Captions);
  ApplyAddedCaptions(*this, kFigureCaptions);
}

void W300::Command1_Click(int index) {
  if (index != 1) return;
  // The job is stopped, not only marked: its valve closes at once and the
  // run ends itself when it sees the status.
  plc::AbortDoseJob(MonitorSlot >= 1 && MonitorSlot <= 5 ? MonitorSlot : 5);
  Unload();
}

void ShowDoseMonitor() {
  // Still open from the job before (it closes a second after a job ended):
  // it shows the new one from now on.
  if (auto* open = dynamic_cast<W300*>(ui::Desktop::Get().FindForm("w300"));
      open && open->IsLoaded())
    open->ShowPostedJob();
  ui::Desktop::Get().Show("w300", false);
}

void InstallDoseMonitor() {
  ui::Desktop::Get().Install("w300", [] { return std::make_unique<W300>(); });
}

}  // namespace dp::run
