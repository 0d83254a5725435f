// One scenario line, parsed: what to do and with what. Parsing checks the
// grammar only (words, operators, numbers, the shape of names); whether a
// form, control or variable exists is known only while the program runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/palette.h"
#include "script/compare.h"
#include "script/tokens.h"
#include "ui/msgbox.h"

namespace dp::script {

// FORM.CONTROL(i), or FORM.CONTROL for a lone control.
struct ControlRef {
  std::string form;
  std::string control;
  int index = 0;
  bool hasIndex = false;
  std::string Text() const;  // "QXADWb.Label4(55)"
};

enum class ControlProp { Caption, Text, BackColor, ForeColor, Enabled, Visible, Focused };
const char* PropName(ControlProp p);
// Every property FORM.CONTROL(i).PROPERTY may name, the view's among them,
// in the order the error texts list them ("box(C).left|top|..." last).
std::vector<std::string> ControlPropertyNames();

// A variable as the registry names it: "BalanceTable(50)", "QXADWb.RunState".
struct VarName {
  std::string name;
  int index = 0;
  bool hasIndex = false;
  std::string Text() const;
};

enum class FormState { Loaded, Shown, Hidden, Unloaded };

// What a scenario sees of a window beyond the control properties above
// (parsed in view_expect.cpp): a form's position, size, background, caption
// and stay-on-top flag; a control's position, size and timer interval; a
// picture box's drawing.
struct ViewRef {
  std::string form;    // a form property: FORM.PROP
  ControlRef control;  // a control property: FORM.CONTROL(i).PROP
  bool hasControl = false;
  std::string prop;     // left top width height backcolor topmost caption | interval drawing box
  int boxColour = 0;    // box(C): the last filled box drawn in palette colour C
  std::string boxProp;  // its left top right bottom width height
  std::string Text() const;
};

struct Expectation {
  enum class Kind {
    Control,
    Var,
    Form,
    MsgBox,
    Plc,
    PlcWrites,
    Launched,
    Program,
    FileExists,
    FileSize,
    Param,
    View,
    Solution,
    History,
  };
  Kind kind = Kind::Var;
  ControlRef control;
  ControlProp prop = ControlProp::Caption;
  VarName var;
  std::string form;
  FormState formState = FormState::Loaded;
  int reg = 0;
  bool running = true;  // program running|ended
  std::string path;     // file: the Windows path
  bool exists = true;   // file PATH exists|missing
  int paramFile = 0;    // param F R
  int paramRecord = 0;
  int recordStation = 0;       // solution S B FIELD
  long long recordNumber = 0;  // solution: bottle; history: batch id, 0 = the last
  std::string recordField;     // solution / history field (history: "batches" = their count)
  Op op = Op::Eq;
  Expected value;              // captions, texts, variables, registers
  std::optional<Color> color;  // backcolor / forecolor
  std::optional<bool> flag;    // enabled / visible / focused / topmost
  ViewRef view;                // Kind::View
  std::string source;          // as written, for the report
};

// Keys with a KeyDown of their own; enter, escape and backspace are also
// delivered as a KeyPress (13, 27, 8), as a text box gets them.
enum class Key { Enter, Up, Down, Escape, Backspace };

// What a `file "PATH" ...` line does to the stored file.
enum class FileAction { From, Size, Delete, Garbage };
// The largest size a `file` line or a size expectation may name.
inline constexpr long long kMaxScenarioFileBytes = 64ll << 20;

struct Command {
  enum class Kind {
    Root,
    Clock,
    Start,
    Click,
    Focus,
    Type,
    Key,
    SetText,
    SetVar,
    Answer,
    Wait,
    WaitUntil,
    Machine,
    Expect,
    Dump,
    Shot,
    Shots,
    Show,
    Close,
    Log,
    Param,
    InstallDemo,
    File,
    Soak,
    Include,
  };
  Kind kind = Kind::Log;
  int line = 0;
  ControlRef control;  // click, focus, type, key, set ...text
  std::string text;    // root dir, typed / pasted text, var value, file, log text,
                       // param text, fixture file, included file
  std::string path;    // file: the Windows path
  FileAction fileAction = FileAction::From;
  long long bytes = 0;          // file ... size N, garbage N
  unsigned long long seed = 0;  // file ... garbage N SEED, soak SECONDS SEED
  int paramFile = 0;            // param F R "text"
  int paramRecord = 0;
  std::string form;      // shot, show, close
  VarName var;           // set NAME VALUE
  DateTime clock;        // clock
  Key key = Key::Enter;  // key
  ui::MsgResult answer = ui::MsgResult::Ok;
  int count = 1;                   // answer: how many boxes
  bool always = false;             // answer ... always
  double seconds = 0;              // wait, wait until ... within, soak
  std::vector<std::string> words;  // machine
  Expectation expect;              // expect, wait until
};

// Parses the words of one line (not empty). False with error naming what is
// wrong with it.
bool ParseCommand(const std::vector<Token>& tokens, Command& out, std::string& error);
// The usage of every expectation, one per row of the grammar.
std::vector<std::string> ExpectationUsages();
// Parses an expectation (the words after "expect").
bool ParseExpectation(const std::vector<Token>& tokens, size_t first, size_t last, Expectation& out,
                      std::string& error);
// "QXADWb.Label4(55)" (optionally with ".caption" after it when withProp).
bool ParseControlRef(const std::string& text, ControlRef& out, std::string* prop,
                     std::string& error);

}  // namespace dp::script
