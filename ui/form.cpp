// Form lifecycle, input delivery and the desktop of all forms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "ui/event_loop.h"
#include "ui/form.h"
#include "ui/form_desc.h"

namespace dp::ui {

// Takes a form from its description to its teardown and turns user input into handler calls. A
// form registers with the single Desktop when constructed; Load builds the controls, Show makes
// the form visible and active, and Teardown undoes both, whether reached through Close or
// EndProgram. Clicks and keys settle the focus first and then call the On... handlers. A handler
// may unload the form, so loaded_ and the control lookup are tested again after focus changes.
// Observers held by the Desktop are told of state changes. The form keeps a reference to its
// description, which must outlive it.
Form::Form(std::string name, const FormDesc& desc) : name_(std::move(name)), desc_(desc) {
  caption_ = desc_.caption;
  width_ = desc_.width;
  height_ = desc_.height;
  back_ = desc_.back;
  Desktop::Get().Register(this);
}

// Neither OnUnload nor the onClosed_ callback runs here. The derived part is already destroyed, so
// a virtual call would reach only Form's own version; a form that needs its handlers must be
// unloaded first.
Form::~Form() {
  // Observers (the front-end) must not keep a form that is going away.
  if (loaded_) {
    controls_.clear();
    byId_.clear();
    focus_ = nullptr;
    focusPending_ = nullptr;
    loaded_ = false;
    for (auto* o : Desktop::Get().Observers()) o->FormUnloaded(*this);
  }
  controls_.clear();
  Desktop::Get().Unregister(this);
}

void Form::BuildControls() {
  controls_.clear();
  byId_.clear();
  // Both pointers refer into controls_, which has just been emptied, so they must be reset with
  // it.
  focus_ = nullptr;
  focusPending_ = nullptr;
  for (const ControlDesc& d : desc_.controls) {
    auto c = std::make_unique<Control>(*this, d.name, d.index, d.kind);
    c->inArray_ = d.inArray;
    c->left_ = d.left;
    c->top_ = d.top;
    c->width_ = d.width;
    c->height_ = d.height;
    c->caption_ = d.caption;
    if (d.back) c->back_ = *d.back;
    if (d.fore) {
      c->fore_ = *d.fore;
      c->foreSet_ = true;
    }
    c->fontSize_ = d.fontSize;
    c->bold_ = d.bold;
    c->align_ = d.align;
    c->maxLength_ = d.maxLength;
    c->passwordChar_ = d.passwordChar;
    c->enabled_ = d.enabled;
    c->visible_ = d.visible;
    c->tabIndex_ = d.tabIndex;
    c->wordWrap_ = d.wordWrap;
    c->scaleWidth_ = d.scaleWidth;
    c->scaleHeight_ = d.scaleHeight;
    if (c->timer_) {
      c->timer_->SetEnabled(d.enabled);
      c->timer_->SetInterval(d.interval);
    }
    // The map holds plain pointers while controls_ owns the objects. They stay valid as the vector
    // grows, because only the unique_ptrs move.
    byId_[{d.name, d.index}] = c.get();
    controls_.push_back(std::move(c));
  }
}

void Form::Load() {
  if (loaded_) return;
  // A form loaded again starts from its description: caption, size and colour set at run time are
  // lost, while position and topMost_ keep their values.
  caption_ = desc_.caption;
  width_ = desc_.width;
  height_ = desc_.height;
  back_ = desc_.back;
  BuildControls();
  // Set before the observers and OnLoad run, so a handler that calls Show or Load from there does
  // not build the controls a second time.
  loaded_ = true;
  for (auto* o : Desktop::Get().Observers()) o->FormLoaded(*this);
  OnLoad();
}

void Form::Show(bool modal, std::function<void()> onClosed) {
  if (!loaded_) Load();
  if (!loaded_) return;  // the load ended the form
  modal_ = modal;
  // Showing a form that is already visible replaces its modal state and callback; the earlier
  // callback is dropped without being run, and FormShown is not repeated.
  onClosed_ = std::move(onClosed);
  bool was = visible_;
  visible_ = true;
  if (!was)
    for (auto* o : Desktop::Get().Observers()) o->FormShown(*this);
  Activate();
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  for (auto* o : Desktop::Get().Observers()) o->FormHidden(*this);
  modal_ = false;
  // Taken out of the member before it is called, so it runs once and may itself show this form
  // again with a new callback.
  auto closed = std::move(onClosed_);
  onClosed_ = nullptr;
  // Cleared before the callback: if that opens another window, the new one is already active and
  // the search below is skipped.
  if (Desktop::Get().ActiveForm() == this) Desktop::Get().SetActive(nullptr);
  if (closed) closed();
  // The window behind becomes active again.
  if (!Desktop::Get().ActiveForm()) {
    for (Form* f : Desktop::Get().Forms())
      if (f != this && f->IsVisible()) {
        // The first other visible form in registration order is taken. Leaving the loop at once
        // matters, as OnActivate may change the list being walked.
        f->Activate();
        break;
      }
  }
}

bool Form::Unload() {
  // A call from OnUnload or from the closing callback lands here while Teardown is still running,
  // and leaves the rest to it instead of recursing.
  if (unloading_) return true;
  return Close(false);
}

bool Form::UserClose() { return Close(true); }

bool Form::Close(bool fromUser) {
  if (!loaded_) return true;
  bool cancel = false;
  OnQueryUnload(cancel, fromUser);
  if (cancel) return false;
  if (!loaded_) return true;  // the handler ended the program
  Teardown();
  return true;
}

void Form::Teardown() {
  unloading_ = true;
  OnUnload();
  // Comes before the controls are removed, so OnUnload and the onClosed callback can still read
  // them, for example a text entered in a dialog.
  Hide();
  controls_.clear();
  byId_.clear();
  focus_ = nullptr;
  focusPending_ = nullptr;
  loaded_ = false;
  unloading_ = false;
  for (auto* o : Desktop::Get().Observers()) o->FormUnloaded(*this);
}

void Form::SetCaption(std::string c) {
  caption_ = std::move(c);
  FormChanged(Prop::Caption);
}

void Form::Move(int left, int top) {
  left_ = left;
  top_ = top;
  FormChanged(Prop::Geometry);
}

void Form::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  FormChanged(Prop::Geometry);
}

void Form::CenterOnScreen() {
  // With the default screen of 28800 x 16200 twips, a 6000 x 4000 form goes to left 11400, top
  // 6100. A form larger than the screen gets negative coordinates.
  Move((Desktop::Get().ScreenWidth() - width_) / 2, (Desktop::Get().ScreenHeight() - height_) / 2);
}

Color Form::DesignBackColor() const { return desc_.back; }

void Form::SetBackColor(Color c) {
  back_ = c;
  FormChanged(Prop::BackColor);
}

void Form::SetTopMost(bool on) {
  topMost_ = on;
  // Announced as Geometry, so an observer has to read TopMost() again on that notice, along with
  // position and size.
  FormChanged(Prop::Geometry);
}

Control* Form::Find(std::string_view name, int index) const {
  auto it = byId_.find(std::make_pair(std::string(name), index));
  return it == byId_.end() ? nullptr : it->second;
}

Control& Form::operator()(std::string_view name, int index) const {
  Control* c = Find(name, index);
  if (!c) {
    std::fprintf(stderr, "fatal: form %s has no control %.*s(%d)%s\n", name_.c_str(),
                 static_cast<int>(name.size()), name.data(), index,
                 loaded_ ? "" : " (form not loaded)");
    std::abort();
  }
  return *c;
}

int Form::UBound(std::string_view name) const {
  // Indexes may have gaps: 0, 2 and 5 give 5, so the result is not a count. A single control with
  // index 0 gives 0.
  int hi = -1;
  for (const auto& c : controls_)
    if (c->Name() == name) hi = std::max(hi, c->Index());
  return hi;
}

void Form::ControlChanged(Control& c, Prop p) {
  for (auto* o : Desktop::Get().Observers()) o->ControlChanged(c, p);
}

void Form::FormChanged(Prop p) {
  for (auto* o : Desktop::Get().Observers()) o->FormChanged(*this, p);
}

void Form::SetFocusInternal(Control* c) {
  if (c == focus_) return;
  Control* old = focus_;
  // A control whose GotFocus has not run yet (a LostFocus handler sent the
  // focus elsewhere meanwhile) never had the focus and gets no LostFocus.
  const bool oldHadFocus = old && old != focusPending_;
  // Both are set before LostFocus runs. Say focus goes from A to B and A's handler sends it to C:
  // the inner call finds B still pending, skips its LostFocus and completes C, then the outer call
  // sees that focus_ is no longer B and stops.
  focus_ = c;
  focusPending_ = c;
  if (old && oldHadFocus) {
    OnLostFocus(*old);
    ControlChanged(*old, Prop::Focus);
  }
  // A LostFocus handler may have moved the focus elsewhere already.
  if (focus_ != c) return;
  // Cleared before GotFocus, so if that handler moves the focus on, this control does get its
  // LostFocus.
  focusPending_ = nullptr;
  if (c) {
    if (c->Kind() == ControlKind::TextBox) {
      c->selStart_ = static_cast<int>(c->text_.size());
      c->selLength_ = 0;
    }
    OnGotFocus(*c);
    ControlChanged(*c, Prop::Focus);
  }
}

void Form::Focus(Control& c) {
  if (&c.form() != this) return;
  SetFocusInternal(&c);
}

void Form::Click(Control& c) {
  if (!c.Enabled() || !c.Visible()) return;
  // Other kinds, such as labels, are clicked without taking the focus, so the text box in use gets
  // no LostFocus.
  if (c.Kind() == ControlKind::CommandButton || c.Kind() == ControlKind::TextBox) Focus(c);
  if (!loaded_ || Find(c.Name(), c.Index()) != &c) return;  // focus handlers may unload
  OnClick(c);
}

void Form::KeyDown(Control& c, int keyCode) {
  if (focus_ != &c) Focus(c);
  if (!loaded_ || Find(c.Name(), c.Index()) != &c) return;
  int k = keyCode;
  OnKeyDown(c, k);
}

void Form::KeyPress(Control& c, int keyAscii) {
  if (focus_ != &c) Focus(c);
  if (!loaded_ || Find(c.Name(), c.Index()) != &c) return;
  int k = keyAscii;
  // The handler decides what is typed: setting k to 0 swallows the key, and changing 97 to 65
  // enters "A" instead of "a".
  OnKeyPress(c, k);
  if (k == 0 || c.Kind() != ControlKind::TextBox || c.Locked()) return;
  if (!loaded_ || Find(c.Name(), c.Index()) != &c) return;
  if (k == kKeyBack) {
    if (c.selLength_ == 0 && c.selStart_ == 0) return;  // nothing to delete: no Change
    // Without a selection, the character before the caret is selected and then replaced by
    // nothing: in "abc" with the caret at 3, the selection becomes start 2, length 1, leaving
    // "ab".
    if (c.selLength_ == 0 && c.selStart_ > 0) {
      c.selStart_--;
      c.selLength_ = 1;
    }
    c.ReplaceSelection("");
  } else if (k >= 32) {
    c.ReplaceSelection(std::string(1, static_cast<char>(k)));
  }
}

void Form::TypeText(Control& c, std::string_view utf8) {
  // Read as unsigned so that bytes above 127 stay positive and pass the k >= 32 test in KeyPress.
  for (unsigned char ch : utf8) KeyPress(c, ch);
}

void Form::PasteText(Control& c, std::string text) { c.SetText(std::move(text)); }

void Form::Activate() {
  if (!loaded_) return;
  if (Desktop::Get().ActiveForm() == this) return;
  // Set before OnActivate, so a handler that activates this form again returns early.
  Desktop::Get().SetActive(this);
  OnActivate();
}

Desktop& Desktop::Get() {
  // Never destroyed, like the event loop: forms destroyed at exit still
  // unregister safely.
  static Desktop* d = new Desktop;
  return *d;
}

void Desktop::Register(Form* f) { forms_.push_back(f); }

void Desktop::Unregister(Form* f) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  if (active_ == f) active_ = nullptr;
}

void Desktop::Install(std::string name, FormMaker make) {
  makers_[std::move(name)] = std::move(make);
}

bool Desktop::IsInstalled(std::string_view name) const {
  return makers_.find(name) != makers_.end();
}

Form* Desktop::Open(std::string_view name) {
  // Any registered form of that name is returned, even one that made_ does not own. A maker must
  // give its form the installed name; otherwise the next Open misses it and replaces it with a new
  // one.
  if (Form* f = FindForm(name)) return f;
  auto m = makers_.find(name);
  if (m == makers_.end()) {
    Log().error("window {} was asked for but is not part of this program", name);
    return nullptr;
  }
  std::unique_ptr<Form> f = m->second();
  Form* raw = f.get();
  made_[std::string(name)] = std::move(f);
  return raw;
}

bool Desktop::Show(std::string_view name, bool modal, std::function<void()> onClosed) {
  Form* f = Open(name);
  if (!f) return false;
  f->Show(modal, std::move(onClosed));
  return true;
}

void Desktop::DestroyInstalled() {
  // Each form unregisters itself as it goes.
  auto made = std::move(made_);
  // A moved-from map has no guaranteed content, so it is emptied explicitly before the destructors
  // run in the next line.
  made_.clear();
  made.clear();
}

Form* Desktop::FindForm(std::string_view name) const {
  for (Form* f : forms_)
    if (f->Name() == name) return f;
  return nullptr;
}

void Desktop::AddObserver(FormObserver* o) { observers_.push_back(o); }

void Desktop::RemoveObserver(FormObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

Form* Desktop::ModalForm() const {
  // Searched from the last registered form back: of two visible modal forms, the one registered
  // later takes the input.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->IsVisible() && (*it)->IsModal()) return *it;
  return nullptr;
}

bool Desktop::AcceptsInput(const Form& f) const {
  Form* m = ModalForm();
  return !m || m == &f;
}

void Desktop::EndProgram() {
  // Set first, so handlers run by the teardowns can tell from Ended() that the program is ending.
  ended_ = true;
  // Unload in reverse order of registration, without asking.
  std::vector<Form*> forms = forms_;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    Form* f = *it;
    // A form whose own unload is under way (it ended the program from
    // OnUnload) is finished by that unload.
    if (!f->IsLoaded() || f->unloading_) continue;
    // Called directly rather than through Close, so OnQueryUnload cannot refuse.
    f->Teardown();
  }
  EventLoop::Get().Quit();
}

}  // namespace dp::ui
