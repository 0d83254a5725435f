// The soak of random operator actions (soak.h).
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "core/registry.h"
#include "script/actions.h"
#include "script/command.h"
#include "script/soak.h"
#include "ui/form.h"
#include "ui/msgbox.h"

namespace dp::script {

namespace {

// Answers every box at random among its buttons, but never lets the program
// stop: the soak is about a program that keeps running.
class RandomAnswers final : public ui::MsgBoxProvider {
 public:
  // Both references are borrowed. Drawing from the soak's own generator makes the answers part of
  // the one seeded sequence, and the count goes straight into the soak's box figure.
  RandomAnswers(std::mt19937_64& rng, long& count) : rng_(rng), count_(count) {}
  ui::MsgResult Ask(const ui::MsgBoxRequest& r) override {
    ++count_;
    last = r.text;
    // An Ok-only box and the stop question return before a random number is drawn. Adding or
    // moving a draw here shifts every later action of the same seed.
    if (r.buttons == ui::MsgButtons::Ok) return ui::MsgResult::Ok;
    if (r.text.find("Stop running") != std::string::npos) return ui::MsgResult::No;
    return rng_() % 2 ? ui::MsgResult::Yes : ui::MsgResult::No;
  }
  std::string last;

 private:
  std::mt19937_64& rng_;
  long& count_;
};

// Runs the soak as a loop of single steps: each step draws an action, delivers it as a scenario
// command or passes it to the machine, and is followed by a check of the program and its tables.
// All draws, the answers to boxes included, come from one generator, so their order is what makes
// a seed repeatable. Actions are noted as scenario lines, and the latest of them go into the
// report of a problem. Virtual time moves only in Wait.
class Soak {
 public:
  Soak(uint64_t seed, sim::MachineControl* machine, const std::function<void(double)>& runLoop,
       const std::function<bool()>& ended)
      : rng_(seed), machine_(machine), runLoop_(runLoop), ended_(ended) {}

  // Stops at the first step that leaves a problem, or once the time is reached. The time is tested
  // between steps only, so the last step can overshoot: a batch begun at 99 s of a 100 s soak may
  // still add up to 260 s. One step can leave more than one problem, since the end of the program
  // and the tables are also checked after an exception.
  SoakCounts Run(double seconds) {
    RandomAnswers answers(rng_, c_.boxes);
    ui::SetMsgBoxProvider(&answers);
    while (c_.virtualSeconds < seconds && c_.problems.empty()) {
      try {
        Step();
      } catch (const std::exception& e) {
        Problem(std::string("the program failed: ") + e.what());
      }
      if (ended_()) Problem("the program ended");
      CheckTables();
    }
    // The provider is a local object, so it has to be taken out before Run returns, or the message
    // boxes would keep a pointer to a dead object.
    ui::SetMsgBoxProvider(nullptr);
    return c_;
  }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  bool Chance(double p) { return Real(0, 1) < p; }

  // Adding a text to the problems is also what ends the loop in Run.
  void Problem(const std::string& what) {
    char at[64];
    std::snprintf(at, sizeof at, "after %ld actions, %.1f s: ", c_.actions, c_.virtualSeconds);
    std::string text = at + what + "; the last actions:";
    for (const std::string& a : recent_) text += "\n    " + a;
    c_.problems.push_back(text);
  }

  // The last actions, as scenario lines, for the report of a problem.
  void Note(std::string line) {
    // Holds the latest twelve lines, oldest first, so a report reads in the order the actions were
    // made.
    if (recent_.size() == 12) recent_.erase(recent_.begin());
    recent_.push_back(std::move(line));
  }
  // Puts a backslash before quotes and backslashes, so a"b is noted as "a\"b" and the text's own
  // quote does not end it early.
  static std::string Quoted(const std::string& t) {
    std::string q = "\"";
    for (char ch : t) {
      if (ch == '"' || ch == '\\') q += '\\';
      q += ch;
    }
    return q + "\"";
  }
  void NoteInput(const Command& cmd) {
    // The key's numeric value is the index here, so the names must keep the order of the Key
    // enumerators and cover the 0 to 4 that Step draws.
    static const char* kKeys[] = {"enter", "up", "down", "escape", "backspace"};
    const std::string target = cmd.control.Text();
    switch (cmd.kind) {
      case Command::Kind::Click: return Note("click " + target);
      case Command::Kind::Type: return Note("type " + target + " " + Quoted(cmd.text));
      case Command::Kind::SetText: return Note("set " + target + ".text " + Quoted(cmd.text));
      case Command::Kind::Key:
        return Note("key " + target + " " + kKeys[static_cast<int>(cmd.key)]);
      case Command::Kind::Close: return Note("close " + cmd.form);
      default: return;
    }
  }

  void Wait(double s) {
    char line[48];
    std::snprintf(line, sizeof line, "wait %.3f", s);
    // Noted before the loop runs, so that a wait in which the program throws still shows in the
    // report. The time and the counters are added only when the loop has come back.
    Note(line);
    runLoop_(s);
    c_.virtualSeconds += s;
    c_.waits++;
    c_.actions++;
  }

  // The controls the operator could use now: visible and enabled, on a
  // shown window that no modal window hides, timers aside.
  std::vector<ui::Control*> Usable(bool textBoxes, bool focusable) {
    std::vector<ui::Control*> out;
    // With a modal window up, the forms other than it are skipped. The pointers collected here
    // belong to the forms, so a caller should use them before the program runs again, as Step
    // does.
    ui::Form* modal = ui::Desktop::Get().ModalForm();
    for (ui::Form* f : ui::Desktop::Get().Forms()) {
      if (!f->IsLoaded() || !f->IsVisible() || (modal && modal != f)) continue;
      for (const auto& c : f->Controls()) {
        if (c->Kind() == ui::ControlKind::Timer || !c->Visible() || !c->Enabled()) continue;
        // END stops the program at once, as the operator means it to (its
        // caption follows the language chosen).
        if (f->Name() == "QXADWb" && c->Name() == "Command1" && c->Index() == 0) continue;
        // The two flags narrow the list further: textBoxes keeps unlocked text boxes only,
        // focusable keeps text boxes, command buttons and picture boxes. With both false every
        // visible, enabled control that passed the tests above is taken.
        if (textBoxes && (c->Kind() != ui::ControlKind::TextBox || c->Locked())) continue;
        if (focusable && c->Kind() != ui::ControlKind::TextBox &&
            c->Kind() != ui::ControlKind::CommandButton && c->Kind() != ui::ControlKind::PictureBox)
          continue;
        out.push_back(c.get());
      }
    }
    return out;
  }

  // Refers to the control by names and index instead of a pointer. hasIndex tells element 0 of a
  // control array from a control that is in no array.
  static ControlRef RefOf(const ui::Control& c) {
    ControlRef r;
    r.form = c.form().Name();
    r.control = c.Name();
    r.index = c.Index();
    r.hasIndex = c.InArray();
    return r;
  }

  // One input as a scenario line would give it; refused input is counted.
  void Deliver(Command& cmd, long& counter) {
    std::string error;
    // Counted and noted before delivery, so an action that makes the program throw is the last
    // line of the report. Refused input therefore counts as an action too, and its error text is
    // dropped.
    c_.actions++;
    NoteInput(cmd);
    if (DeliverInput(cmd, error))
      counter++;
    else
      c_.refused++;
  }

  void Input(Command::Kind kind, std::string_view form, std::string_view control, int index,
             long& counter, std::string text = {}) {
    Command cmd;
    cmd.kind = kind;
    cmd.control.form = std::string(form);
    cmd.control.control = std::string(control);
    cmd.control.index = index;
    // A negative index stands for a control that is in no array.
    cmd.control.hasIndex = index >= 0;
    cmd.text = std::move(text);
    Deliver(cmd, counter);
  }

  std::string RandomText() {
    // The digits are repeated four times to weight the draw: 40 of the 61 characters are digits,
    // so about two in three picks give one.
    static const char kPool[] = "0123456789012345678901234567890123456789.,-+eE *#abcXYZ \"\\/:%";
    // One text in twenty is long, 30 to 300 characters; the others have 0 to 12, so an empty text
    // is drawn as well.
    int n = Chance(0.05) ? Uniform(30, 300) : Uniform(0, 12);
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (Chance(0.03))
        s += static_cast<char>(Uniform(1, 255));
      else
        s += kPool[Uniform(0, static_cast<int>(sizeof kPool) - 2)];
    }
    if (Chance(0.05)) s = "5820396147*";  // the access code now and then
    return s;
  }

  std::string Number(double lo, double hi, int decimals) {
    char b[48];
    std::snprintf(b, sizeof b, "%.*f", decimals, Real(lo, hi));
    return b;
  }

  void Machine(const std::string& line) {
    // Without a machine nothing is noted or counted, so callers need no test of their own.
    if (!machine_) return;
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    std::string error;
    Note("machine " + line);
    // The error text is not read, so a command is counted even when it left one.
    machine_->Command(words, error);
    c_.machine++;
    c_.actions++;
  }

  // A batch of a random recipe on the main window, by the operator's hands:
  // bottle, recipe entries, start, vessel, pour, confirm, then the end of the
  // run or not. Each step may be refused by what the program shows then.
  void Batch() {
    c_.batches++;
    // Batch input goes to this throwaway counter, so the click, typed and pasted figures cover
    // only the single actions of Step. Actions and refusals of a batch still reach the totals.
    long ignored = 0;
    Input(Command::Kind::Click, "QXADWb", "Label1", Uniform(0, 9), ignored);
    if (Chance(0.5)) Input(Command::Kind::Type, "QXADWb", "Text1", 5, ignored, "5820396147*");
    // Pair i bounds the number put into Text1(i). One entry in five is left out on average, and
    // that box then keeps whatever it held.
    const std::pair<double, double> ranges[] = {
        {50, 2500}, {0.5, 100}, {0.01, 10}, {0, 100}, {0, 100}};
    for (int i = 0; i < 5; ++i)
      if (Chance(0.8))
        Input(Command::Kind::SetText, "QXADWb", "Text1", i, ignored,
              Number(ranges[i].first, ranges[i].second, Uniform(0, 3)));
    Input(Command::Kind::Click, "QXADWb", "Command1", 1, ignored);
    // The waits of a batch add up to between 19 and 260 s. They run without a simulated machine as
    // well, while the machine commands between them then do nothing.
    Wait(Real(1, 8));
    Machine("place vessel " + Number(100, 900, 0));
    Wait(Real(3, 12));
    Machine("pour " + Number(1, 250, 1) + " " + Number(1, 20, 1));
    Wait(Real(5, 40));
    Input(Command::Kind::Click, "QXADWb", "Command1", 1, ignored);
    Wait(Real(10, 200));
    if (Chance(0.8)) Input(Command::Kind::Click, "QXADWb", "Command1", 3, ignored);
    if (Chance(0.7)) Machine("remove vessel");
  }

  void Fault() {
    static const char* kFaults[] = {"silent", "late 700", "short 3", "corrupt",
                                    "badsum", "nothex 2", "noise 3", "vanish"};
    // The upper bound 7 is the last index of the eight faults above, so the two must change
    // together.
    Machine(std::string("fault ") + kFaults[Uniform(0, 7)]);
    c_.faults++;
    Wait(Real(0.5, 60));
    // The fault is cleared within the same step, so later steps start with the line restored.
    Machine("fault none");
  }

  void MachineAction() {
    // Ten equal chances, with 9 falling to the default; a new case needs a higher upper bound as
    // well. Unlike in Fault, nothing here takes back a load, noise, an unstable reading or a stop:
    // they are left for later draws to change.
    switch (Uniform(0, 9)) {
      case 0: return Machine("place vessel " + Number(50, 1500, 0));
      case 1: return Machine("remove vessel");
      case 2: return Machine("place dyebox " + Number(10, 200, 1));
      case 3: return Machine("remove dyebox");
      case 4: return Machine("pour " + Number(0.1, 100, 1) + " " + Number(0.5, 15, 1));
      case 5: return Machine("load " + std::to_string(Uniform(5, 6)) + " " + Number(-50, 3500, 1));
      case 6:
        return Machine("unstable " + std::to_string(Uniform(5, 6)) +
                       (Chance(0.5) ? " on" : " off"));
      case 7: return Machine("noise " + std::to_string(Uniform(5, 6)) + " " + Number(0, 2, 2));
      case 8: return Machine(std::string("stop ") + (Chance(0.2) ? "on" : "off"));
      default: return Machine("transfer " + Number(0.1, 50, 1) + " " + Number(0.5, 10, 1));
    }
  }

  void Step() {
    // One draw from 0 to 99 picks the action, and each limit below is the running total: 30 in 100
    // clicks, 15 typed, 10 pasted, 10 keys, 2 closes, 2 batches, 6 machine actions, 2 faults and
    // the remaining 23 waits. A roll of 50, for example, passes the first limit and pastes, as it
    // is not below 45.
    const int roll = Uniform(0, 99);
    if (roll < 30) {
      auto usable = Usable(false, false);
      // With nothing to act on, a second passes instead, which gives the program a chance to show
      // something and keeps the soak moving towards its end.
      if (usable.empty()) return Wait(1);
      ui::Control* c = usable[Uniform(0, static_cast<int>(usable.size()) - 1)];
      Command cmd;
      cmd.kind = Command::Kind::Click;
      cmd.control = RefOf(*c);
      return Deliver(cmd, c_.clicks);
    }
    if (roll < 55) {
      auto boxes = Usable(true, false);
      if (boxes.empty()) return Wait(1);
      ui::Control* c = boxes[Uniform(0, static_cast<int>(boxes.size()) - 1)];
      Command cmd;
      cmd.kind = roll < 45 ? Command::Kind::Type : Command::Kind::SetText;
      cmd.control = RefOf(*c);
      cmd.text = RandomText();
      return Deliver(cmd, roll < 45 ? c_.typed : c_.pasted);
    }
    if (roll < 65) {
      auto focusable = Usable(false, true);
      if (focusable.empty()) return Wait(1);
      ui::Control* c = focusable[Uniform(0, static_cast<int>(focusable.size()) - 1)];
      Command cmd;
      cmd.kind = Command::Kind::Key;
      cmd.control = RefOf(*c);
      cmd.key = static_cast<Key>(Uniform(0, 4));
      return Deliver(cmd, c_.keys);
    }
    if (roll < 67) {
      // Unlike Usable, this list keeps windows behind a modal one, so a close may be tried on them
      // too.
      std::vector<ui::Form*> shown;
      for (ui::Form* f : ui::Desktop::Get().Forms())
        if (f->IsLoaded() && f->IsVisible()) shown.push_back(f);
      if (shown.empty()) return Wait(1);
      Command cmd;
      cmd.kind = Command::Kind::Close;
      cmd.form = shown[Uniform(0, static_cast<int>(shown.size()) - 1)]->Name();
      return Deliver(cmd, c_.closes);
    }
    if (roll < 69) return Batch();
    if (roll < 75) return MachineAction();
    if (roll < 77) return Fault();
    // Time passes: mostly short pauses, now and then a long one.
    Wait(Chance(0.97) ? Real(0.05, 2) : Real(2, 60));
  }

  // Every registered number over its whole index range is finite.
  void CheckTables() {
    for (const auto& [name, v] : Registry::Global().All()) {
      if (v.IsText()) continue;
      // A single variable is read once, at index 0.
      const int lo = v.IsArray() ? v.Lo() : 0, hi = v.IsArray() ? v.Hi() : 0;
      for (int i = lo; i <= hi; ++i) {
        double x = v.Number(i);
        if (!std::isfinite(x)) {
          Problem(name + (v.IsArray() ? "(" + std::to_string(i) + ")" : "") + " is " +
                  std::to_string(x));
          // The first bad number is enough to end the soak, so the tables add at most one problem
          // per step.
          return;
        }
      }
    }
  }

  std::vector<std::string> recent_;
  std::mt19937_64 rng_;
  sim::MachineControl* machine_;
  // The two functions are held by reference, so the caller's objects must outlive the Soak.
  const std::function<void(double)>& runLoop_;
  const std::function<bool()>& ended_;
  SoakCounts c_;
};

}  // namespace

SoakCounts RunSoak(double seconds, uint64_t seed, sim::MachineControl* machine,
                   const std::function<void(double)>& runLoop, const std::function<bool()>& ended) {
  // The Soak lives for this call only, so each run starts with zero counts and a freshly seeded
  // generator.
  return Soak(seed, machine, runLoop, ended).Run(seconds);
}

std::string SoakSummary(const SoakCounts& c) {
  std::ostringstream s;
  // The cast drops the fraction, so 3599.9 s shows as 3599. The problems are not part of this
  // line; a caller has to report them from the counts.
  s << "soak: " << c.actions << " actions in " << static_cast<long>(c.virtualSeconds)
    << " s of virtual time (" << c.clicks << " clicks, " << c.typed << " typed, " << c.pasted
    << " pasted, " << c.keys << " keys, " << c.closes << " closes, " << c.refused << " refused, "
    << c.batches << " batches, " << c.machine << " machine commands, " << c.faults
    << " line faults, " << c.waits << " waits, " << c.boxes << " message boxes)";
  return s.str();
}

}  // namespace dp::script
