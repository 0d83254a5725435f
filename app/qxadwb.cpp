// The main window object: its description, its control arrays, the names of
// its members for the scenario runner, and the routing of events to the
// window's handlers (buttons, entry boxes and timers here; label clicks and
// the entry checks to the recipe entry).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "app/qxadwb.h"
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
  if (index < 0 || index >= static_cast<int>(items_.size()) ||
      !items_[static_cast<size_t>(index)]) {
    std::fprintf(stderr, "fatal: QXADWb has no control %s(%d)\n", name_.c_str(), index);
    std::abort();
  }
  return *items_[static_cast<size_t>(index)];
}

void ControlArray::Select(int first, int last, int index, int colour) const {
  for (int i = first; i <= last; ++i) (*this)(i).SetBackColor(0);
  (*this)(index).SetBackColor(colour);
}

void ControlArray::Bind(const ui::Form& form) {
  int hi = form.UBound(name_);
  items_.assign(static_cast<size_t>(hi + 1), nullptr);
  for (int i = 0; i <= hi; ++i) items_[static_cast<size_t>(i)] = form.Find(name_, i);
}

QXADWb::QXADWb() : ui::Form("QXADWb", Description()) {
  RegisterMembers();
  DeclareHandlers();
}

QXADWb::~QXADWb() { UnregisterMembers(); }

void QXADWb::BindControls() {
  for (ControlArray* a : {&Command1, &Text1,   &Label1,  &Label2,  &Label3,  &Label4,  &Label5,
                          &Label6,   &Label7,  &Label8,  &Label9,  &Label10, &Label11, &Label12,
                          &Label13,  &Label14, &Label15, &Label16, &Label17, &Label18})
    a->Bind(*this);
}

void QXADWb::RegisterMembers() { DP_REGISTER_MEMBERS("QXADWb", QXADWB_MEMBERS); }

void QXADWb::UnregisterMembers() { DP_UNREGISTER_MEMBERS("QXADWb", QXADWB_MEMBERS); }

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

void QXADWb::DeclareHandlers() {
  using ui::Event;
  Events().Add({
      {"Command1", Event::Click, ui::Method(&QXADWb::Command1_Click)},
      {"Text1", Event::GotFocus, ui::Method(&QXADWb::Text1_GotFocus)},
      {"Text1", Event::KeyDown, ui::KeyMethod(&QXADWb::Text1_KeyDown)},
      {"Text1", Event::KeyPress, ui::KeyMethod(&QXADWb::Text1_KeyPress)},
      {"Timer1", Event::Timer, ui::Method(&QXADWb::Timer1_Timer)},
      {"Timer3", Event::Timer, ui::Method(&QXADWb::Timer3_Timer)},
      {"Label2", Event::Click, ui::Method(&QXADWb::Label2_Click)},
      {"Label4", Event::Click, ui::Method(&QXADWb::Label4_Click)},
      {"Label12", Event::Click, ui::Method(&QXADWb::Label12_Click)},
      {"Label14", Event::Click, ui::Method(&QXADWb::Label14_Click)},
  });
}

QXADWb& MainWindow() {
  auto& w = Instance();
  if (!w) w = std::make_unique<QXADWb>();
  return *w;
}

bool MainWindowExists() { return Instance() != nullptr; }

}  // namespace dp::app
