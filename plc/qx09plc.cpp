// The PLC window object: its description, its members' names for the
// scenario runner, the routing of its load, unload and timer events, and the
// program's one instance.
#include "plc/qx09plc.h"

#include <map>

#include "core/registry.h"
#include "plc/tables.h"
#include "ui/form_desc.h"

extern const std::map<std::string, std::string> PlcForms;

namespace dp::plc {

namespace {

const ui::FormDesc& Description() {
  static const ui::FormDesc desc = ui::ParseFormDesc(PlcForms.at("QX09PLC.toml"), "QX09PLC.toml");
  return desc;
}

std::unique_ptr<QX09PLC>& Instance() {
  static std::unique_ptr<QX09PLC> w;
  return w;
}

constexpr const char* kMembers[] = {"PlcLastTimeout",    "StopWatchSetting", "Register300Request",
                                    "Register302Request", "DosePulseAdd",     "DoseMinPulse",
                                    "DoseUnstableSince",  "DoseWeakCount",    "DoseSlowSince"};

}  // namespace

const char* OutcomeText(ReplyOutcome o) {
  switch (o) {
    case ReplyOutcome::Complete: return "complete";
    case ReplyOutcome::NoReply: return "no reply";
    case ReplyOutcome::ShortReply: return "short reply";
    case ReplyOutcome::Rejected: return "request rejected";
    case ReplyOutcome::NoPort: return "no port";
  }
  return "?";
}

QX09PLC::QX09PLC() : ui::Form("QX09PLC", Description()) { RegisterMembers(); }

QX09PLC::~QX09PLC() { UnregisterMembers(); }

void QX09PLC::RegisterMembers() {
  Registry& r = Registry::Global();
  const std::string p = "QX09PLC.";
  r.Scalar(p + "PlcLastTimeout", PlcLastTimeout);
  r.Scalar(p + "StopWatchSetting", StopWatchSetting);
  r.Scalar(p + "Register300Request", Register300Request);
  r.Scalar(p + "Register302Request", Register302Request);
  r.Array(p + "DosePulseAdd", DosePulseAdd);
  r.Array(p + "DoseMinPulse", DoseMinPulse);
  r.Array(p + "DoseUnstableSince", DoseUnstableSince);
  r.Array(p + "DoseWeakCount", DoseWeakCount);
  r.Array(p + "DoseSlowSince", DoseSlowSince);
}

void QX09PLC::UnregisterMembers() {
  for (const char* m : kMembers) Registry::Global().Remove(std::string("QX09PLC.") + m);
}

void QX09PLC::ResetState() {
  PlcLastTimeout = 0;
  StopWatchSetting = 0;
  Register300Request = 0;
  Register302Request = 0;
  for (int s = 0; s < 6; ++s) {
    DosePulseAdd[s] = 0;
    DoseMinPulse[s] = 0;
    DoseUnstableSince[s] = 0;
    DoseWeakCount[s] = 0;
    DoseSlowSince[s] = 0;
  }
  last_ = TransactionReport{};
}

void QX09PLC::OnLoad() { Form_Load(); }

void QX09PLC::OnUnload() {
  if (MSComm1 && MSComm1->PortOpen()) MSComm1->SetPortOpen(false);
  PlcData[0] = 0;  // no port in use any more
}

void QX09PLC::OnTimer(ui::Control& c) {
  if (c.Name() == "Timer1") Timer1_Timer();
}

QX09PLC& PlcWindow() {
  auto& w = Instance();
  if (!w) w = std::make_unique<QX09PLC>();
  return *w;
}

bool PlcWindowExists() { return static_cast<bool>(Instance()); }

}  // namespace dp::plc
