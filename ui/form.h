// Forms of our window layer: a window with its control arrays, loaded from a
// declarative description (see form_desc.h) and driven by handlers that the
// subclass overrides. The Desktop knows every form, the active one, the screen,
// and the observers (the Qt front-end, the scenario runner) that mirror them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/events.h"

namespace dp::ui {

struct FormDesc;
class Form;

// Key codes of KeyDown (as the platform's virtual keys).
enum KeyCode {
  kKeyBack = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyEscape = 27,
  kKeyUp = 38,
  kKeyDown = 40,
  kKeyLeft = 37,
  kKeyRight = 39,
  kKeyDelete = 46
};

class FormObserver {
 public:
  virtual ~FormObserver() = default;
  virtual void FormLoaded(Form&) {}
  virtual void FormUnloaded(Form&) {}
  virtual void FormShown(Form&) {}
  virtual void FormHidden(Form&) {}
  virtual void FormChanged(Form&, Prop) {}
  virtual void ControlChanged(Control&, Prop) {}
};

class Form {
 public:
  Form(std::string name, const FormDesc& desc);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  // Lifecycle, as the platform's forms: Load creates the controls from the
  // description and runs OnLoad; Show makes it visible (modal: the other
  // forms take no input until this one is hidden or unloaded, and onClosed
  // runs then); Unload asks OnQueryUnload, runs OnUnload and removes the
  // controls (their timers stop).
  void Load();
  void Show(bool modal = false, std::function<void()> onClosed = {});
  void Hide();
  // Returns false when the form refused (cancel set by OnQueryUnload).
  bool Unload();
  // The user closes the window (title bar): same as Unload, but the form
  // learns it came from the user.
  bool UserClose();
  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return visible_; }
  bool IsModal() const { return modal_; }

  // Window properties (twips).
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top);
  void Resize(int width, int height);
  void CenterOnScreen();
  Color BackColor() const { return back_; }
  void SetBackColor(Color c);
  // The background the window was laid out on (its description's); a
  // control of that colour is meant to be the window itself.
  Color DesignBackColor() const;
  bool TopMost() const { return topMost_; }
  void SetTopMost(bool on);

  // Controls. Find returns nullptr for an unknown name or index.
  Control* Find(std::string_view name, int index = 0) const;
  // As Find, but an unknown control is a programming error (aborts with a
  // message naming it).
  Control& operator()(std::string_view name, int index = 0) const;
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  // Highest index of a control array, or -1.
  int UBound(std::string_view name) const;

  Control* FocusedControl() const { return focus_; }

  // The form's handler table; the default handlers below dispatch through it.
  EventTable& Events() { return events_; }
  const EventTable& Events() const { return events_; }

  // Input from the user (front-end or scenario runner). Each reaches the
  // handlers below the way the platform would deliver it.
  void Click(Control& c);
  void Focus(Control& c);  // LostFocus of the old, GotFocus of the new
  void KeyDown(Control& c, int keyCode);
  void KeyPress(Control& c, int keyAscii);           // focus, then the default editing
  void TypeText(Control& c, std::string_view utf8);  // one KeyPress per character
  void PasteText(Control& c, std::string text);      // replaces the text, no keys
  void Activate();                                   // the form becomes the active window

 protected:
  // Handlers (the form's code).
  virtual void OnLoad() {}
  virtual void OnActivate() {}
  virtual void OnQueryUnload(bool& cancel, bool fromUser) {
    (void)cancel;
    (void)fromUser;
  }
  virtual void OnUnload() {}
  virtual void OnClick(Control& c) { events_.Dispatch(*this, c, Event::Click, nullptr); }
  virtual void OnGotFocus(Control& c) { events_.Dispatch(*this, c, Event::GotFocus, nullptr); }
  virtual void OnLostFocus(Control& c) { events_.Dispatch(*this, c, Event::LostFocus, nullptr); }
  virtual void OnKeyDown(Control& c, int& keyCode) {
    events_.Dispatch(*this, c, Event::KeyDown, &keyCode);
  }
  virtual void OnKeyPress(Control& c, int& keyAscii) {
    events_.Dispatch(*this, c, Event::KeyPress, &keyAscii);
  }
  virtual void OnChange(Control& c) { events_.Dispatch(*this, c, Event::Change, nullptr); }
  virtual void OnTimer(Control& c) { events_.Dispatch(*this, c, Event::Timer, nullptr); }

 private:
  friend class Control;
  friend class Desktop;
  void ControlChanged(Control& c, Prop p);
  void FormChanged(Prop p);
  void SetFocusInternal(Control* c);
  void BuildControls();
  bool Close(bool fromUser);  // asks OnQueryUnload, then Teardown
  void Teardown();            // OnUnload, hide, controls removed, observers told

  std::string name_;
  const FormDesc& desc_;
  bool loaded_ = false;
  bool visible_ = false;
  bool modal_ = false;
  bool unloading_ = false;
  std::function<void()> onClosed_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 6000, height_ = 4000;
  Color back_ = Color::Palette(7);
  bool topMost_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::pair<std::string, int>, Control*, std::less<>> byId_;
  Control* focus_ = nullptr;
  Control* focusPending_ = nullptr;  // has the focus, GotFocus not yet run
  EventTable events_;
};

// The screen and the set of forms.
class Desktop {
 public:
  static Desktop& Get();

  void Register(Form* f);
  void Unregister(Form* f);
  Form* FindForm(std::string_view name) const;

  // Windows that subsystems install by name: the form is made on first use
  // and lives until DestroyInstalled. Installing a name twice replaces the
  // maker (a new start of the program in one process).
  using FormMaker = std::function<std::unique_ptr<Form>()>;
  void Install(std::string name, FormMaker make);
  bool IsInstalled(std::string_view name) const;
  // The window of that name (made now if it was installed and not made
  // yet). A name that was never installed is a programming error of the
  // wiring: logged, and nullptr.
  Form* Open(std::string_view name);
  // Open, then Show. False (logged) when there is no such window.
  bool Show(std::string_view name, bool modal = false, std::function<void()> onClosed = {});
  // Destroys the windows made from installed makers (their makers stay).
  void DestroyInstalled();
  const std::vector<Form*>& Forms() const { return forms_; }

  void AddObserver(FormObserver* o);
  void RemoveObserver(FormObserver* o);
  const std::vector<FormObserver*>& Observers() const { return observers_; }

  // Screen size in twips (default 1920 x 1080 pixels at 96 dpi).
  int ScreenWidth() const { return screenW_; }
  int ScreenHeight() const { return screenH_; }
  void SetScreen(int widthTwips, int heightTwips) {
    screenW_ = widthTwips;
    screenH_ = heightTwips;
  }

  Form* ActiveForm() const { return active_; }
  void SetActive(Form* f) { active_ = f; }
  // The topmost visible modal form, if any: only it takes input.
  Form* ModalForm() const;
  bool AcceptsInput(const Form& f) const;

  // Ends the program: unloads every form (without questions) and asks the
  // loop to quit. Handlers of the program call it for END.
  void EndProgram();
  bool Ended() const { return ended_; }
  void ResetEnded() { ended_ = false; }

 private:
  std::vector<Form*> forms_;
  std::map<std::string, FormMaker, std::less<>> makers_;
  std::map<std::string, std::unique_ptr<Form>, std::less<>> made_;
  std::vector<FormObserver*> observers_;
  Form* active_ = nullptr;
  int screenW_ = 1920 * 15, screenH_ = 1080 * 15;
  bool ended_ = false;
};

}  // namespace dp::ui
