// The PLC window object: its description, its members' names for the
// scenario runner, the routing of its load, unload and timer events, and the
// program's one instance.
#include <algorithm>
#include <iterator>
#include <map>
#include <type_traits>

#include "core/registry.h"
#include "plc/qx09plc.h"
#include "plc/tables.h"
#include "ui/form_desc.h"

// Walks one list of the form-level variables to register them at construction, remove them at
// destruction and zero them on a reset. The form description is parsed once, on first use, and
// load and timer events are handed on to Form_Load and Timer1_Timer. The first call of PlcWindow
// builds the window, and later calls return the same one.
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

// The form-level variables by name (registered as "QX09PLC.<name>").
template <class F>
void ForEachMember(QX09PLC& w, F&& f) {
  // A variable added here is registered, removed and reset alike; one left out misses all three.
  f("PlcLastTimeout", w.PlcLastTimeout);
  f("StopWatchSetting", w.StopWatchSetting);
  f("Register300Request", w.Register300Request);
  f("Register302Request", w.Register302Request);
  f("DosePulseAdd", w.DosePulseAdd);
  f("DoseMinPulse", w.DoseMinPulse);
  f("DoseUnstableSince", w.DoseUnstableSince);
  f("DoseWeakCount", w.DoseWeakCount);
  f("DoseSlowSince", w.DoseSlowSince);
}

std::string MemberName(const char* name) { return std::string("QX09PLC.") + name; }

}  // namespace

const char* OutcomeText(ReplyOutcome o) {
  switch (o) {
    case ReplyOutcome::Complete: return "complete";
    case ReplyOutcome::NoReply: return "no reply";
    case ReplyOutcome::ShortReply: return "short reply";
    case ReplyOutcome::Rejected: return "request rejected";
    case ReplyOutcome::NoPort: return "no port";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

QX09PLC::QX09PLC() : ui::Form("QX09PLC", Description()) { RegisterMembers(); }

QX09PLC::~QX09PLC() { UnregisterMembers(); }

void QX09PLC::RegisterMembers() {
  Registry& r = Registry::Global();
  ForEachMember(*this, [&](const char* name, auto& m) {
    // m is a reference, for which is_array_v is false, so the reference is stripped first:
    // DosePulseAdd then goes to Array, PlcLastTimeout to Scalar.
    if constexpr (std::is_array_v<std::remove_reference_t<decltype(m)>>)
      r.Array(MemberName(name), m);
    else
      r.Scalar(MemberName(name), m);
  });
}

void QX09PLC::UnregisterMembers() {
  ForEachMember(*this,
                [](const char* name, auto&) { Registry::Global().Remove(MemberName(name)); });
}

// Arrays are zeroed whole, element 0 included; the port and the tick and transaction flags stay as
// they are.
void QX09PLC::ResetState() {
  ForEachMember(*this, [](const char*, auto& m) {
    if constexpr (std::is_array_v<std::remove_reference_t<decltype(m)>>)
      std::fill(std::begin(m), std::end(m), 0);
    else
      m = 0;
  });
  last_ = TransactionReport{};
}

void QX09PLC::OnLoad() { Form_Load(); }

void QX09PLC::OnUnload() {
  // Counted before the close, so that a reply wait this unload interrupts finds its port gone.
  ++portGeneration_;
  if (MSComm1 && MSComm1->PortOpen()) MSComm1->SetPortOpen(false);
  SetPlcPortInUse(0);  // no port in use any more
}

void QX09PLC::OnTimer(ui::Control& c) {
  if (c.Name() == "Timer1") Timer1_Timer();
}

QX09PLC& PlcWindow() {
  auto& w = Instance();
  if (!w) w = std::make_unique<QX09PLC>();
  return *w;
}

// Asks without creating the window, as PlcWindow() would.
bool PlcWindowExists() { return static_cast<bool>(Instance()); }

}  // namespace dp::plc
