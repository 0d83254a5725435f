// The grammar of scenario lines: what parses, and what each malformed line
// is told.
#include <gtest/gtest.h>

#include "script/command.h"
#include "script/view_expect.h"

namespace dp::script {
namespace {

// Takes a line through both stages, splitting into tokens and then parsing them. An error from
// either stage arrives in err, so the tests below can check both kinds in the same way.
bool Parse(const std::string& line, Command& c, std::string& err) {
  std::vector<Token> t;
  if (!SplitLine(line, t, err)) return false;
  return ParseCommand(t, c, err);
}

// Checks only that each line is accepted and gets the right kind; the values taken from a line are
// checked in KeepsWhatTheLineSays.
TEST(LineGrammar, ParsesEveryCommand) {
  using K = Command::Kind;
  // Several rows are there for their form or their limits: the clock with and without quotes,
  // `set` going to SetText or SetVar depending on `.text`, record number 32767 with an empty
  // value, and a seed of 18446744073709551615, the largest 64-bit number. A new command should get
  // a row here.
  struct Case {
    const char* line;
    K kind;
  } cases[] = {
      {"root /tmp/x", K::Root},
      {"clock 2026-03-01 23:59:50", K::Clock},
      {"clock \"2026-03-01 23:59:50\"", K::Clock},
      {"start", K::Start},
      {"click QXADWb.Command1(3)", K::Click},
      {"click QX09PLC.Timer1", K::Click},
      {"focus QXADWb.Text1(5)", K::Focus},
      {"type QXADWb.Text1(5) \"12.5\"", K::Type},
      {"key QXADWb.Text1(5) enter", K::Key},
      {"key QXADWb.Text1(5) up", K::Key},
      {"set QXADWb.Text1(5).text \"abc\"", K::SetText},
      {"set QXADWb.RunState 3", K::SetVar},
      {"set BalanceTable(50) 12.5", K::SetVar},
      {"set QXADWb.BatchTable(41) \"7\"", K::SetVar},
      {"answer yes", K::Answer},
      {"answer no 3", K::Answer},
      {"answer ok always", K::Answer},
      {"wait 2.5", K::Wait},
      {"wait until var QXADWb.RunState == 2 within 10", K::WaitUntil},
      {"machine load 5 120.5", K::Machine},
      {"expect QXADWb.Label4(55).caption == \"1\"", K::Expect},
      {"expect QXADWb.Label4(44).backcolor == 12", K::Expect},
      {"expect QXADWb.Label4(44).forecolor != #FF0000", K::Expect},
      {"expect QXADWb.Command1(2).enabled == false", K::Expect},
      {"expect QXADWb.Text1(5).focused == true", K::Expect},
      {"expect var AxisCount >= 1", K::Expect},
      {"expect form QX09PLC hidden", K::Expect},
      {"expect msgbox == \" <<Warning>> Stop running?\"", K::Expect},
      {"expect plc 310 == 1", K::Expect},
      {"expect plcwrites 500 > 0", K::Expect},
      {"expect launched == \"c:\\kortexe\\qxkort.exe P\"", K::Expect},
      {"expect program ended", K::Expect},
      {"dump", K::Dump},
      {"shot QXADWb main.png", K::Shot},
      {"shots out", K::Shots},
      {"show QXADWb", K::Show},
      {"close QXADWb", K::Close},
      {"log \"step 2\"", K::Log},
      {"param 44 36 \"999\"", K::Param},
      {"param 44 51 40", K::Param},
      {"param 0 32767 \"\"", K::Param},
      {"install demo", K::InstallDemo},
      {"soak 86400 24", K::Soak},
      {"file \"c:\\kortexe\\data\\kort50.80\" from \"../fixtures/kort50.80\"", K::File},
      {"file c:\\kortexe\\data\\ADD20.DAT size 0", K::File},
      {"file \"c:\\kortexe\\data\\ADD20.DAT\" delete", K::File},
      {"file \"c:\\kortexe\\data\\ADD20.DAT\" garbage 14400 18446744073709551615", K::File},
      {"expect file \"c:\\KORTexe\" exists", K::Expect},
      {"expect file \"c:\\kortQX\\NEQC\" missing", K::Expect},
      {"expect file \"c:\\kortexe\\data\\ADD20.DAT\" size == 14400", K::Expect},
      {"expect file \"c:\\kortexe\\data\\ADD20.DAT\" size >= 80", K::Expect},
      {"expect param 44 36 == 999", K::Expect},
      {"expect param 44 36 != \"999\"", K::Expect},
      {"expect param 44 51 ~= 40.5", K::Expect},
      {"wait until param 44 51 == 40 within 5", K::WaitUntil},
      {"expect solution 1 12 ActualConcentration ~= 1.00004", K::Expect},
      {"expect solution 4 180 PreparedAt == \"2026/01/06 00:01\"", K::Expect},
      {"expect history batches == 3", K::Expect},
      {"expect history last end == \"completed\"", K::Expect},
      {"expect history 2 samples > 100", K::Expect},
      {"shot screen top-up.png", K::Shot},
  };
  for (const auto& c : cases) {
    // A fresh Command for each row keeps one line's fields from showing up in the next.
    Command cmd;
    std::string err;
    // A refused line ends the test at once, because its kind would mean nothing. A wrong kind
    // below is reported and the loop goes on.
    ASSERT_TRUE(Parse(c.line, cmd, err)) << c.line << ": " << err;
    EXPECT_EQ(cmd.kind, c.kind) << c.line;
  }
}

TEST(LineGrammar, KeepsWhatTheLineSays) {
  // One Command is parsed into by all the lines below, so each group of checks must directly
  // follow its own line.
  Command c;
  std::string err;
  ASSERT_TRUE(Parse("wait until QXADWb.Label4(55).caption ~= 3.5 within 12", c, err)) << err;
  // The limit after `within` goes to the command, while the condition itself fills c.expect just
  // as an `expect` line does.
  EXPECT_EQ(c.seconds, 12);
  EXPECT_EQ(c.expect.kind, Expectation::Kind::Control);
  EXPECT_EQ(c.expect.control.Text(), "QXADWb.Label4(55)");
  EXPECT_EQ(c.expect.prop, ControlProp::Caption);
  EXPECT_EQ(c.expect.op, Op::Near);
  // The expected value stays text. Turning it into a number is left to the comparison.
  EXPECT_EQ(c.expect.value.text, "3.5");
  // The source is the bare condition, without `wait until` in front and `within 12` behind.
  EXPECT_EQ(c.expect.source, "QXADWb.Label4(55).caption ~= 3.5");

  ASSERT_TRUE(Parse("answer no 3", c, err));
  EXPECT_EQ(c.answer, ui::MsgResult::No);
  // The count and `always` are separate fields: `answer no 3` sets the count to 3 and leaves
  // always false.
  EXPECT_EQ(c.count, 3);
  EXPECT_FALSE(c.always);

  ASSERT_TRUE(Parse("set QXADWb.BatchTable(41) 7", c, err));
  // The form name remains part of the variable's name, and only the index in brackets is split
  // off, here 41.
  EXPECT_EQ(c.var.name, "QXADWb.BatchTable");
  EXPECT_EQ(c.var.index, 41);
  EXPECT_TRUE(c.var.hasIndex);

  ASSERT_TRUE(Parse("click QX09PLC.Timer1", c, err));
  // A control written without brackets must be told apart from one written with (0), because
  // FindControl refuses an index on a lone control and a missing index on an array.
  EXPECT_FALSE(c.control.hasIndex);

  ASSERT_TRUE(Parse("clock 2026-03-01 23:59:50", c, err));
  // The date and the time are separate words on this line and have to be joined again. The day and
  // the second come from opposite ends, so both words must have been read.
  EXPECT_EQ(c.clock.day, 1);
  EXPECT_EQ(c.clock.second, 50);

  ASSERT_TRUE(Parse("machine fault late 400", c, err));
  // The words after `machine` are passed on as they stand, and even 400 remains text.
  EXPECT_EQ(c.words, (std::vector<std::string>{"fault", "late", "400"}));

  ASSERT_TRUE(Parse("expect msgbox != \"12\"", c, err));
  // The quotes must be remembered, since "12" would otherwise look the same as the number 12.
  EXPECT_TRUE(c.expect.value.quoted);

  ASSERT_TRUE(Parse("param 44 36 \" 999 \"", c, err)) << err;
  EXPECT_EQ(c.paramFile, 44);
  EXPECT_EQ(c.paramRecord, 36);
  // Blanks inside the quotes belong to the value, so neither the leading nor the trailing one may
  // be trimmed.
  EXPECT_EQ(c.text, " 999 ");

  ASSERT_TRUE(Parse("file \"c:\\kortexe\\data\\kort50.80\" garbage 2560 7", c, err)) << err;
  // The doubled backslashes are C++ escapes; the line itself has single ones. The parser must keep
  // them as they are and not read them as escapes of its own.
  EXPECT_EQ(c.path, "c:\\kortexe\\data\\kort50.80");
  EXPECT_EQ(c.fileAction, FileAction::Garbage);
  EXPECT_EQ(c.bytes, 2560);
  EXPECT_EQ(c.seed, 7u);

  ASSERT_TRUE(Parse("file \"c:\\a b\\c.dat\" from \"fix/c.dat\"", c, err)) << err;
  // The quotes let a path contain a blank without being split into two words.
  EXPECT_EQ(c.path, "c:\\a b\\c.dat");
  EXPECT_EQ(c.fileAction, FileAction::From);
  // The fixture name goes into text, the field that also holds the value of a `param` line, so its
  // meaning depends on the command's kind.
  EXPECT_EQ(c.text, "fix/c.dat");

  ASSERT_TRUE(Parse("expect file \"c:\\kortQX\\NEQC\" missing", c, err)) << err;
  EXPECT_EQ(c.expect.kind, Expectation::Kind::FileExists);
  // `missing` has no kind of its own. It is FileExists with exists set to false.
  EXPECT_FALSE(c.expect.exists);

  // A path without blanks may also be written without quotes.
  ASSERT_TRUE(Parse("expect file c:\\x size <= 80", c, err)) << err;
  EXPECT_EQ(c.expect.kind, Expectation::Kind::FileSize);
  EXPECT_EQ(c.expect.op, Op::Le);
  EXPECT_EQ(c.expect.value.text, "80");

  ASSERT_TRUE(Parse("expect param 44 51 == \"40\"", c, err)) << err;
  // File and record numbers go into expect's own fields here, not into the paramFile and
  // paramRecord that a `param` command fills on the Command itself.
  EXPECT_EQ(c.expect.kind, Expectation::Kind::Param);
  EXPECT_EQ(c.expect.paramFile, 44);
  EXPECT_EQ(c.expect.paramRecord, 51);
  EXPECT_TRUE(c.expect.value.quoted);
}

// Each malformed line must be refused with a message that helps the scenario's writer, so the
// wording is checked along with the refusal.
TEST(LineGrammar, NamesWhatIsWrong) {
  // The error is only a part of the full message, so a usage text may continue after it. Many rows
  // lie just outside a limit: 67108865 bytes where 67108864 is the largest size, 21 characters
  // where a record holds 20, bottle 181, station 5, colour 16, and a seed one above the largest
  // 64-bit number.
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"clik QXADWb.Command1(3)", "unknown command \"clik\""},
      {"\"start\"", "must start with a command"},
      {"start now", "expected: start"},
      {"click", "expected: click FORM.CONTROL(i)"},
      {"click Command1(3)", "no form name"},
      {"click QXADWb.Command1(x)", "not a whole number"},
      {"click QXADWb.Command1(3", "closing bracket"},
      {"click QXADWb.Command1(3).caption", "unexpected"},
      {"click QXADWb.Command1(3) twice", "expected: click"},
      {"type QXADWb.Text1(5)", "expected: type"},
      {"key QXADWb.Text1(5) return", "not a key"},
      {"set QXADWb.Text1(5).caption \"a\"", "only the text"},
      {"set QXADWb.RunState", "expected: set"},
      {"set 3x 4", "not a variable name"},
      {"answer maybe", "not an answer"},
      {"answer yes 0", "not a count"},
      {"answer yes often", "not a count"},
      {"wait", "expected: wait SECONDS"},
      {"wait -1", "not a number of seconds"},
      {"wait soon", "not a number of seconds"},
      {"wait until var X == 1", "expected: wait until"},
      {"wait until var X == 1 within later", "not a number of seconds"},
      {"machine", "expected: machine"},
      {"expect", "missing"},
      {"expect var X = 1", "not an operator"},
      {"expect var X == ", "expected: var NAME OP VALUE"},
      {"expect var X < abc", "needs a number"},
      {"expect var X(1 == 2", "not a variable name"},
      {"expect QXADWb.Label4(55) == 1", "names no property"},
      {"expect QXADWb.Label4(55).colour == 1", "\"colour\" is not a property"},
      {"expect QXADWb.Label4(55).backcolor == red", "not a colour"},
      {"expect QXADWb.Label4(55).backcolor == 16", "not a colour"},
      {"expect QXADWb.Label4(55).backcolor < 3", "== or != only"},
      {"expect QXADWb.Command1(0).enabled == maybe", "not a switch value"},
      {"expect QXADWb.Command1(0).visible > 0", "== or != only"},
      {"expect form QXADWb open", "not a form state"},
      {"expect form \"QXADWb\" shown", "not a form name"},
      {"expect plc abc == 1", "not a register number"},
      {"expect plc 310 == abc", "not a number"},
      {"expect plcwrites 500 >", "expected: plcwrites"},
      {"expect program paused", "not a program state"},
      {"expect weight == 3", "not an expectation"},
      {"clock 2026-02-30 08:00:00", "not a date and time"},
      {"clock tomorrow", "not a date and time"},
      {"shot QXADWb", "expected: shot FORM FILE.png"},
      {"show", "expected: show FORM"},
      {"close QXADWb.Command1(0)", "not a form name"},
      {"log", "expected: log"},
      {"root", "expected: root DIR"},
      {"param 44 36", "expected: param F R"},
      {"param 44 0 \"1\"", "not a record number (a whole number 1..32767)"},
      {"param -1 1 \"1\"", "not a parameter file number"},
      {"param 44x 1 \"1\"", "not a parameter file number"},
      {"param \"44\" 1 \"1\"", "not a parameter file number"},
      {"param 44 1 \"123456789012345678901\"", "a record holds 20 characters, not 21"},
      {"install", "expected: install demo"},
      {"install full", "not an installation (demo)"},
      {"file \"c:\\x\"", "expected: file \"PATH\" from"},
      {"file \"c:\\x\" copy \"y\"", "not a file action (from, size, delete, garbage)"},
      {"file \"c:\\x\" from", "expected: file \"PATH\" from \"FIXTURE\""},
      {"file \"c:\\x\" size -1", "not a size in bytes"},
      {"file \"c:\\x\" size 1.5", "not a size in bytes"},
      {"file \"c:\\x\" size 67108865", "not a size in bytes (a whole number 0..67108864)"},
      {"file \"c:\\x\" delete now", "expected: file \"PATH\" delete"},
      {"file \"c:\\x\" garbage 10", "expected: file \"PATH\" garbage N SEED"},
      {"file \"c:\\x\" garbage 10 -3", "not a seed"},
      {"file \"c:\\x\" garbage 10 18446744073709551616", "not a seed"},
      {"expect file \"c:\\x\" present", "not a file state (exists, missing)"},
      {"expect file \"c:\\x\"", "expected: file \"PATH\" exists|missing"},
      {"expect file \"c:\\x\" size 3", "expected: file \"PATH\" exists|missing"},
      {"expect file \"c:\\x\" size == big", "not a size in bytes"},
      {"expect file \"c:\\x\" size > \"3\"", "not a size in bytes"},
      {"expect param 44 36 999", "expected: param F R OP VALUE"},
      {"expect param 44 0 == 1", "not a record number"},
      {"expect solution 5 1 ErrorPercent < 1", "not a station number"},
      {"expect solution 1 181 ErrorPercent < 1", "not a bottle number"},
      {"expect solution 1 1 Error < 1", "not a solution record field (CupCapacity,"},
      {"expect history batches 3", "expected: history batches OP N"},
      {"expect history first end == \"completed\"", "not a batch id (or last)"},
      {"expect history last ending == 1", "not a history field (id,"},
      {"expect param 44 36 < abc", "needs a number"},
  };
  for (const auto& c : cases) {
    Command cmd;
    std::string err;
    // Both checks let the loop continue, so a single run shows all the lines whose refusal or
    // wording has changed.
    EXPECT_FALSE(Parse(c.line, cmd, err)) << c.line;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.line << " -> " << err;
  }
}

// Every row of the expectation grammar has a line here that it parses: a row
// added without one fails the test.
TEST(ExpectationGrammar, EveryRowParses) {
  using EK = Expectation::Kind;
  // The usage ties an example to its grammar row by exact text, so rewording a row's usage means
  // changing it here as well.
  struct Example {
    const char* usage;
    const char* line;
    EK kind;
  };
  const Example examples[] = {
      {"FORM.CONTROL(i).PROPERTY OP VALUE", "QXADWb.Label4(55).caption == \"1\"", EK::Control},
      {"var NAME OP VALUE", "var BalanceTable(50) ~= 812.5", EK::Var},
      {"form FORM loaded|shown|hidden|unloaded", "form w300 unloaded", EK::Form},
      {"msgbox OP \"text\"", "msgbox == \"Stop running?\"", EK::MsgBox},
      {"plc REGISTER OP VALUE", "plc 310 == 1", EK::Plc},
      {"plcwrites REGISTER OP N", "plcwrites 500 >= 2", EK::PlcWrites},
      {"launched OP \"command line\"", "launched != \"\"", EK::Launched},
      {"program running|ended", "program running", EK::Program},
      {"file \"PATH\" exists|missing", "file \"c:/kortexe\" exists", EK::FileExists},
      {"file \"PATH\" size OP N", "file \"c:/x.dat\" size < 100", EK::FileSize},
      {"param F R OP VALUE", "param 44 36 == 999", EK::Param},
      {"solution S B FIELD OP VALUE", "solution 1 12 ErrorPercent < 0.05", EK::Solution},
      {"history batches OP N", "history batches == 0", EK::History},
      {"history last|ID FIELD OP VALUE", "history 3 end == \"completed\"", EK::History},
  };
  const std::vector<std::string> usages = ExpectationUsages();
  // The loop below finds rows without an example. The equal count also catches the reverse, an
  // example left behind after its row was removed.
  EXPECT_EQ(usages.size(), std::size(examples));
  for (const std::string& usage : usages) {
    const Example* ex = nullptr;
    for (const Example& e : examples)
      if (usage == e.usage) ex = &e;
    // Has to stop the test, because ex is dereferenced below.
    ASSERT_NE(ex, nullptr) << "no example line for the row " << usage;
    // Both commands take the same conditions, so each example is parsed once under either of them.
    for (const char* command : {"expect ", "wait until "}) {
      std::string line = std::string(command) + ex->line;
      // Only `wait until` starts with a w, and it is refused without a time limit.
      if (command[0] == 'w') line += " within 3";
      Command c;
      std::string err;
      ASSERT_TRUE(Parse(line, c, err)) << line << ": " << err;
      EXPECT_EQ(c.expect.kind, ex->kind) << line;
      // The source must equal the example itself under both commands, which shows that neither the
      // command words nor ` within 3` leak into it.
      EXPECT_EQ(c.expect.source, ex->line);
    }
  }
}

// The error for a property the grammar does not know lists all it knows, and
// each of those parses (the view's through its own grammar, as the runner
// reads it).
TEST(ExpectationGrammar, UnknownPropertyListsEveryName) {
  const std::vector<std::string> names = ControlPropertyNames();
  // Joined with a comma and a blank, just as the error message must list the names. A change of
  // separator or order on one side alone makes the search below fail.
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  // Covers an unknown property, no property at all, and an unknown one inside `wait until`; all
  // three must give the same list.
  for (const char* line : {"expect QXADWb.Label4(55).colour == 1", "expect QXADWb.Label4(55) == 1",
                           "wait until QXADWb.Picture1.colour == 1 within 2"}) {
    Command c;
    std::string err;
    EXPECT_FALSE(Parse(line, c, err)) << line;
    // The brackets are part of the search, so the message must hold the complete list and nothing
    // more between them.
    EXPECT_NE(err.find("(" + list + ")"), std::string::npos) << line << " -> " << err;
  }
  // Calling back() on an empty vector is undefined, so the test must stop here if there are no
  // names.
  ASSERT_FALSE(names.empty());
  const std::string box = names.back();  // box(C).left|top|...
  // The box entry is a pattern and not a name that can be parsed. It has to be the last one,
  // because the next line drops the last entry without looking at it.
  ASSERT_EQ(box.rfind("box(C).", 0), 0u) << box;
  std::vector<std::string> props(names.begin(), names.end() - 1);
  // The dropped pattern is replaced by one real property for each side, with 10 as the colour.
  for (const std::string& side : ViewBoxSides()) props.push_back("box(10)." + side);
  for (const std::string& prop : props) {
    // The list shows the pattern with C and not with a colour number, so for a box only the part
    // after the dot is looked for: `box(10).left` is searched as `left`. Other properties are
    // searched whole.
    EXPECT_NE(list.find(prop.rfind("box", 0) == 0 ? prop.substr(prop.find('.') + 1) : prop),
              std::string::npos);
    // All properties are compared with 1, so the test relies on 1 being accepted as a value for
    // each of them, colours and switches included.
    const std::string line = "expect QXADWb.Picture1(2)." + prop + " == 1";
    std::vector<Token> t;
    std::string err, viewErr;
    ASSERT_TRUE(SplitLine(line, t, err));
    Command c;
    const bool parsed =
        ParseCommand(t, c, err) || ParseViewCommand(t, c, viewErr) == ViewParse::Parsed;
    EXPECT_TRUE(parsed) << line << ": " << err << " / " << viewErr;
  }
}

}  // namespace
}  // namespace dp::script
