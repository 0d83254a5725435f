// Forms: loading from a description, text box editing, focus order, unload
// and modal display.
#include <memory>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/form_desc.h"
#include "ui_fixture.h"

namespace dp::ui::test {
namespace {

// Drives forms through their public calls and reads back the order of events, the text and focus
// of controls, and the state of the desktop and the event loop. The test form logs its events as
// strings, and optional hooks let a test act from inside an event, which is how nested focus
// changes and program endings are provoked. The description is parsed once, on first use, and
// shared by the test forms; the expected texts and tick counts rest on its five-character limit
// and 10 ms timer.
const FormDesc& Desc() {
  static const FormDesc fd = ParseFormDesc(R"(
[form]
caption = "Test"
[[control]]
kind = "textbox"
name = "Text1"
count = 3
maxlength = 5
[[control]]
kind = "button"
name = "Command1"
[[control]]
kind = "timer"
name = "Timer1"
interval = 10
)",
                                           "test.toml");
  return fd;
}

class TestForm : public Form {
 public:
  explicit TestForm(std::string name = "TestForm") : Form(std::move(name), Desc()) {}
  std::vector<std::string> log;
  int ticks = 0;
  bool cancelUnload = false;
  // An empty hook is skipped; a set one runs after its event has been logged.
  std::function<void(Control&)> onLostFocus;
  std::function<void()> onUnload;
  std::function<void()> onQueryUnload;

 protected:
  void OnLoad() override { log.push_back("Load"); }
  void OnUnload() override {
    log.push_back("Unload");
    if (onUnload) onUnload();
  }
  void OnQueryUnload(bool& cancel, bool fromUser) override {
    log.push_back(fromUser ? "QueryUnload(user)" : "QueryUnload");
    // The answer is copied before the hook runs, so a hook that changes cancelUnload affects only
    // a later query.
    cancel = cancelUnload;
    if (onQueryUnload) onQueryUnload();
  }
  void OnGotFocus(Control& c) override { log.push_back("GotFocus " + c.Id()); }
  void OnLostFocus(Control& c) override {
    log.push_back("LostFocus " + c.Id());
    if (onLostFocus) onLostFocus(c);
  }
  void OnChange(Control& c) override { log.push_back("Change " + c.Id() + " " + c.Text()); }
  void OnClick(Control& c) override { log.push_back("Click " + c.Id()); }
  void OnTimer(Control&) override { ++ticks; }
  void OnKeyPress(Control&, int& key) override {
    if (key == 'x') key = 0;  // the handler swallows the key
  }
};

using FormTest = UiTest;

TEST_F(FormTest, TextBoxTypingHonoursMaxLengthBackspaceAndSelection) {
  TestForm f;
  f.Load();
  Control& t = f("Text1", 0);
  f.TypeText(t, "12x3456");
  EXPECT_EQ(t.Text(), "12345");  // 'x' swallowed, '6' refused by MaxLength 5
  EXPECT_EQ(t.SelStart(), 5);

  f.log.clear();
  f.KeyPress(t, kKeyBack);
  EXPECT_EQ(t.Text(), "1234");
  t.SetSelStart(1);
  // Start 1 and length 2 select "23" of "1234"; typing 9 replaces both, giving "194" with the
  // caret after the 9.
  t.SetSelLength(2);
  EXPECT_EQ(t.SelText(), "23");
  f.KeyPress(t, '9');
  EXPECT_EQ(t.Text(), "194");
  EXPECT_EQ(t.SelStart(), 2);
  f.KeyPress(t, kKeyBack);
  EXPECT_EQ(t.Text(), "14");
  t.SetSelStart(0);
  f.KeyPress(t, kKeyBack);  // nothing before the caret: no edit, no Change
  EXPECT_EQ(t.Text(), "14");
  EXPECT_EQ(f.log, (std::vector<std::string>{"Change Text1(0) 1234", "Change Text1(0) 194",
                                             "Change Text1(0) 14"}));

  // A replacement longer than the room left takes what fits.
  t.SetSelStart(2);
  // The box holds two of its five characters, so only "abc" fits.
  t.ReplaceSelection("abcdef");
  EXPECT_EQ(t.Text(), "14abc");
  t.SetSelStart(0);
  t.SetSelLength(5);
  t.ReplaceSelection("");
  EXPECT_EQ(t.Text(), "");
  t.SetText("0123456789");  // assigned from code: cut at MaxLength
  EXPECT_EQ(t.Text(), "01234");
  t.SetLocked(true);
  f.KeyPress(t, kKeyBack);
  EXPECT_EQ(t.Text(), "01234");
}

TEST_F(FormTest, FocusMovesWithLostFocusBeforeGotFocus) {
  TestForm f;
  f.Load();
  Control& a = f("Text1", 0);
  Control& b = f("Text1", 1);
  Control& c = f("Text1", 2);
  a.SetText("abc");
  // Drops the entries made by loading and setup, so the log below starts with the first focus
  // change.
  f.log.clear();
  a.SetFocus();
  EXPECT_EQ(a.SelStart(), 3);  // caret at the end on entry
  f.KeyPress(b, 'q');          // typing into another box focuses it first
  // The click moves the focus before it is reported, so LostFocus and GotFocus come ahead of
  // Click.
  f.Click(f("Command1"));
  EXPECT_EQ(f.log,
            (std::vector<std::string>{
                "GotFocus Text1(0)", "LostFocus Text1(0)", "GotFocus Text1(1)", "Change Text1(1) q",
                "LostFocus Text1(1)", "GotFocus Command1", "Click Command1"}));

  // A LostFocus check that sends the focus back: the box that was about to
  // get it sees neither GotFocus nor LostFocus.
  a.SetFocus();
  f.log.clear();
  f.onLostFocus = [&](Control& lost) {
    if (&lost == &a) a.SetFocus();
  };
  c.SetFocus();
  EXPECT_EQ(f.FocusedControl(), &a);
  EXPECT_EQ(f.log, (std::vector<std::string>{"LostFocus Text1(0)", "GotFocus Text1(0)"}));
  EXPECT_TRUE(a.Focused());
  EXPECT_FALSE(c.Focused());
}

TEST_F(FormTest, ClickIgnoresDisabledAndHiddenControls) {
  TestForm f;
  f.Load();
  Control& cmd = f("Command1");
  cmd.SetEnabled(false);
  f.Click(cmd);
  cmd.SetEnabled(true);
  cmd.SetVisible(false);
  f.Click(cmd);
  // No GotFocus either: a refused click does not give the control the focus.
  EXPECT_EQ(f.log, (std::vector<std::string>{"Load"}));
}

TEST_F(FormTest, UnloadRemovesControlsAndStopsTimers) {
  TestForm f;
  f.Load();
  EXPECT_EQ(f.UBound("Text1"), 2);
  EXPECT_EQ(f.Find("Text1", 3), nullptr);
  loop().RunFor(0.05);
  EXPECT_EQ(f.ticks, 5);
  f("Timer1").SetEnabled(false);  // a timer's Enabled stops it
  loop().RunFor(0.05);
  EXPECT_EQ(f.ticks, 5);
  f("Timer1").SetEnabled(true);
  loop().RunFor(0.05);
  EXPECT_EQ(f.ticks, 10);

  f.cancelUnload = true;
  EXPECT_FALSE(f.Unload());
  EXPECT_TRUE(f.IsLoaded());
  f.cancelUnload = false;
  // The form has one timer, so exactly one must vanish from the loop's list.
  const size_t timersBefore = loop().Timers().size();
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(f.Find("Text1", 0), nullptr);
  EXPECT_EQ(f.UBound("Text1"), -1);
  EXPECT_EQ(loop().Timers().size(), timersBefore - 1);
  loop().RunFor(0.05);
  EXPECT_EQ(f.ticks, 10);

  // Loading again builds fresh controls from the description.
  f.Load();
  EXPECT_EQ(f("Text1", 0).Text(), "");
  loop().RunFor(0.01);
  // The count lives in the form object and not in its controls, so it goes on from 10 after the
  // reload.
  EXPECT_EQ(f.ticks, 11);
}

TEST_F(FormTest, UnloadFromInsideItsOwnTimerTick) {
  // Unload is called while the timer's tick is still on the stack. Five ticks would fit into the
  // 50 ms, but the first one unloads the form, so the count stays at 1.
  struct SelfUnloading : TestForm {
    void OnTimer(Control&) override {
      ++ticks;
      Unload();
    }
  } f;
  f.Load();
  loop().RunFor(0.05);
  EXPECT_EQ(f.ticks, 1);
  EXPECT_FALSE(f.IsLoaded());
}

TEST_F(FormTest, EndingTheProgramFromAQueryUnloadRunsUnloadOnce) {
  TestForm main("Main"), other("Other");
  main.Load();
  other.Load();
  // Ending the program unloads both forms while main's own close is still waiting for its query to
  // return; the outer close must then report success without a second Unload.
  main.onQueryUnload = [] { Desktop::Get().EndProgram(); };
  EXPECT_TRUE(main.UserClose());
  EXPECT_EQ(main.log, (std::vector<std::string>{"Load", "QueryUnload(user)", "Unload"}));
  EXPECT_EQ(other.log, (std::vector<std::string>{"Load", "Unload"}));
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_TRUE(loop().QuitRequested());

  // And from OnUnload itself.
  Desktop::Get().ResetEnded();
  // The quit request from the first half is still set and would otherwise carry over into this
  // one.
  loop().ClearQuit();
  main.log.clear();
  // With the query hook gone, the ending comes from OnUnload alone, so the nested call meets an
  // unload already under way.
  main.onQueryUnload = nullptr;
  main.onUnload = [] { Desktop::Get().EndProgram(); };
  main.Load();
  EXPECT_TRUE(main.Unload());
  EXPECT_EQ(main.log, (std::vector<std::string>{"Load", "QueryUnload", "Unload"}));
  EXPECT_FALSE(main.IsLoaded());
}

TEST_F(FormTest, ModalShowBlocksOtherFormsAndReportsClosing) {
  TestForm main("Main"), dialog("Dialog");
  main.Show();
  EXPECT_EQ(Desktop::Get().ActiveForm(), &main);
  int closed = 0;
  // Show loads the form itself when needed, and the callback fires when the modal showing ends, by
  // Unload or by Hide.
  dialog.Show(true, [&] { ++closed; });
  EXPECT_TRUE(dialog.IsLoaded());
  EXPECT_TRUE(dialog.IsModal());
  EXPECT_EQ(Desktop::Get().ModalForm(), &dialog);
  EXPECT_FALSE(Desktop::Get().AcceptsInput(main));
  EXPECT_TRUE(Desktop::Get().AcceptsInput(dialog));
  EXPECT_EQ(Desktop::Get().ActiveForm(), &dialog);

  dialog.Unload();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Desktop::Get().ModalForm(), nullptr);
  EXPECT_TRUE(Desktop::Get().AcceptsInput(main));
  EXPECT_EQ(Desktop::Get().ActiveForm(), &main);

  dialog.Show(true, [&] { ++closed; });
  dialog.Hide();
  EXPECT_EQ(closed, 2);
  EXPECT_TRUE(dialog.IsLoaded());
  dialog.Unload();
  EXPECT_EQ(closed, 2);  // reported once per showing
}

TEST_F(FormTest, DestroyedFormIsReportedToObservers) {
  struct Watch : FormObserver {
    std::vector<std::string> log;
    void FormUnloaded(Form& f) override { log.push_back("unloaded " + f.Name()); }
  } watch;
  // The desktop is given the address of a local object, so it must be removed before watch goes
  // out of scope.
  Desktop::Get().AddObserver(&watch);
  {
    // The form leaves its scope while still loaded, so its destruction has to bring about the
    // report, with the name still readable.
    TestForm f("Gone");
    f.Load();
  }
  Desktop::Get().RemoveObserver(&watch);
  EXPECT_EQ(watch.log, (std::vector<std::string>{"unloaded Gone"}));
  EXPECT_EQ(Desktop::Get().FindForm("Gone"), nullptr);
}

}  // namespace
}  // namespace dp::ui::test
