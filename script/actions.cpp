// Input delivery of the scenario runner.
#include "script/actions.h"
#include "script/targets.h"
#include "ui/form.h"

namespace dp::script {

namespace {

// The text in what only goes into the message, so a caller can name a control or, for Close, the
// close box.
bool Reachable(const ui::Form& f, const std::string& what, std::string& error) {
  if (!f.IsVisible()) {
    error = "form " + f.Name() + " is not shown, so " + what + " cannot be reached";
    return false;
  }
  // The modal form itself stays reachable; any other form is blocked while it is up.
  ui::Form* modal = ui::Desktop::Get().ModalForm();
  if (modal && modal != &f) {
    error = "form " + f.Name() + " is behind the modal form " + modal->Name() + ", so " + what +
            " cannot be reached";
    return false;
  }
  return true;
}

// The control, on a form the operator can reach, itself usable. The form
// becomes the active window first, as a click into it would make it.
ui::Control* Usable(const ControlRef& ref, bool needsFocus, std::string& error) {
  ui::Control* c = FindControl(ref, error);
  if (!c) return nullptr;
  ui::Form& f = c->form();
  if (!Reachable(f, ref.Text(), error)) return nullptr;
  // Tested ahead of visibility, so a timer gets its own message whatever its visible state.
  if (c->Kind() == ui::ControlKind::Timer) {
    error = ref.Text() + " is a timer: the operator cannot use it";
    return nullptr;
  }
  if (!c->Visible()) {
    error = ref.Text() + " is not visible";
    return nullptr;
  }
  if (!c->Enabled()) {
    error = ref.Text() + " is disabled";
    return nullptr;
  }
  // Click and SetText pass needsFocus as false, so a control of another kind, such as a label,
  // gets past this point for them.
  if (needsFocus && c->Kind() != ui::ControlKind::TextBox &&
      c->Kind() != ui::ControlKind::CommandButton && c->Kind() != ui::ControlKind::PictureBox) {
    error = ref.Text() + " is a " + ui::KindName(c->Kind()) + ", which cannot take the focus";
    return nullptr;
  }
  // The refusals above come first, so input they turn down leaves the active window as it was.
  f.Activate();
  // Activation handlers may unload the form or move things around.
  if (!f.IsLoaded() || f.Find(c->Name(), c->Index()) != c) {
    error = ref.Text() + " went away when its form became active";
    return nullptr;
  }
  return c;
}

// The 0 at the end is for a value outside the enumeration, as each listed key has its case.
int KeyCodeOf(Key k) {
  switch (k) {
    case Key::Enter: return ui::kKeyReturn;
    case Key::Up: return ui::kKeyUp;
    case Key::Down: return ui::kKeyDown;
    case Key::Escape: return ui::kKeyEscape;
    case Key::Backspace: return ui::kKeyBack;
  }
  return 0;
}

bool StillThere(const ui::Control* c, const ui::Form& f) {
  return f.IsLoaded() && f.Find(c->Name(), c->Index()) == c;
}

}  // namespace

bool DeliverInput(const Command& cmd, std::string& error) {
  using K = Command::Kind;
  switch (cmd.kind) {
    case K::Click: {
      ui::Control* c = Usable(cmd.control, false, error);
      if (!c) return false;
      c->form().Click(*c);
      return true;
    }
    case K::Focus: {
      ui::Control* c = Usable(cmd.control, true, error);
      if (!c) return false;
      c->form().Focus(*c);
      return true;
    }
    case K::Type: {
      ui::Control* c = Usable(cmd.control, true, error);
      if (!c) return false;
      ui::Form& f = c->form();
      f.Focus(*c);
      for (unsigned char ch : cmd.text) {
        // Asked before each character, because the one before may have closed the form. Characters
        // already delivered stay delivered, and a form that goes away on the last one is no error.
        if (!StillThere(c, f)) {
          error = cmd.control.Text() + " went away while typing";
          return false;
        }
        f.KeyPress(*c, ch);
      }
      return true;
    }
    case K::Key: {
      ui::Control* c = Usable(cmd.control, true, error);
      if (!c) return false;
      ui::Form& f = c->form();
      int code = KeyCodeOf(cmd.key);
      f.KeyDown(*c, code);
      // The arrows give a key-down alone; the other three keys also give a character. If the
      // key-down took the control away, the character is dropped and the command still succeeds.
      bool press = cmd.key == Key::Enter || cmd.key == Key::Escape || cmd.key == Key::Backspace;
      if (press && StillThere(c, f)) f.KeyPress(*c, code);
      return true;
    }
    case K::SetText: {
      ui::Control* c = Usable(cmd.control, false, error);
      if (!c) return false;
      // Usable has already made the form active by now, so a refusal here or for a locked box
      // leaves that form in front.
      if (c->Kind() != ui::ControlKind::TextBox) {
        error = cmd.control.Text() + " is a " + ui::KindName(c->Kind()) + ", not a text box";
        return false;
      }
      if (c->Locked()) {
        error = cmd.control.Text() + " is locked: the operator cannot change its text";
        return false;
      }
      c->form().PasteText(*c, cmd.text);
      return true;
    }
    case K::Close: {
      ui::Form* f = FindForm(cmd.form, error);
      if (!f) return false;
      // A form can be found and yet not be loaded; that gets its own message before Reachable asks
      // about visibility.
      if (!f->IsLoaded()) {
        error = "form " + cmd.form + " is not loaded";
        return false;
      }
      if (!Reachable(*f, "its close box", error)) return false;
      f->Activate();
      f->UserClose();
      return true;
    }
    default: error = "not an input command"; return false;
  }
}

}  // namespace dp::script
