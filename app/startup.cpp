// Start-up and shutdown of the main window: the load sequence that brings the
// whole system up, the settings refresh PSWDDDN, what each activation does,
// and the closing question.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/batch_slots.h"
#include "app/plc_window.h"
#include "app/qxadwb.h"
#include "app/run_states.h"
#include "core/format.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/val.h"
#include "plc/table_slots.h"
#include "plc/tables.h"
#include "store/app_settings.h"
#include "store/captions.h"
#include "store/demo_captions.h"
#include "store/file44.h"
#include "store/leftover_files.h"
#include "store/param_record.h"
#include "store/settings.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "store/table_slots.h"
#include "ui/msgbox.h"

namespace dp::app {

namespace {

// The fixed folder tree, created at every start in this order.
constexpr const char* kFolders[] = {
    "c:\\KORTexe",       "c:\\KORT09",        "c:\\KORT09\\data",   "c:\\LINEAD",
    "c:\\LINEAD2",       "c:\\kortexe",       "c:\\kortexe\\data",  "c:\\kortexe\\dat",
    "c:\\kortexe\\Line", "c:\\kortexe\\vbpp", "c:\\kortexe\\QXDAT", "c:\\kortexe\\plc",
    "c:\\QX07EXE",       "c:\\QX07EXE\\DAT",  "c:\\QX07EXE\\DATM",  "c:\\QX07EXE\\DATa",
    "c:\\pp235",         "c:\\pp235dat",      "c:\\LINE3",          "c:\\kortline",
    "c:\\kortqx",        "c:\\hqxdat",        "c:\\hqxdat\\ccm",    "c:\\hqxdat\\ccs",
    "c:\\kortQX\\NEQC",
};

// The installation's log, below the data root.
constexpr const char* kLogFile = "C:\\KORTEXE\\DATA\\dyeprep.log";
// The folder the station's settings and records are written to.
constexpr const char* kSettingsFolder = "C:\\KORTEXE\\QXDAT";

// A failing step of the load is logged and skipped; the sequence goes on.
// What failed is collected for the operator's message at the end.
void Step(const char* what, const std::function<void()>& step, std::vector<std::string>& failed) {
  try {
    step();
  } catch (const std::exception& e) {
    Log().error("start-up: {} failed: {}", what, e.what());
    failed.push_back(std::string(what) + ": " + e.what());
  }
}

// Empty when the folder of the station's files can be written; else what
// is wrong with it.
// A file is made and removed there: that also finds a read-only mount,
// which the permission bits do not show to root.
std::string SettingsFolderProblem() {
  auto path = MapPath(kSettingsFolder);
  if (!path) return Filled(Tr(Text::FolderUnmapped), {kSettingsFolder});
  std::error_code ec;
  if (!std::filesystem::is_directory(*path, ec))
    return Filled(Tr(Text::FolderNotCreated), {path->string()});
  const std::string probe = (*path / ".dyeprep-write-check").string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Filled(Tr(Text::FolderNotWritable), {path->string(), std::strerror(errno)});
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

void OpenInstallationLog() {
  auto path = MapPath(kLogFile);
  std::string error;
  if (!path || !OpenLogFile(path->string(), &error))
    Log().warn("the installation's log {} cannot be opened: {}", kLogFile, error);
}

// A root without caption files would show blank buttons: the built-in
// captions are written as its caption files, which is logged with where
// they are.
void SupplyCaptionFiles() {
  const store::CaptionSupply supply = store::SupplyCaptionFiles();
  if (supply.written.empty()) return;
  std::string names;
  for (const std::string& n : supply.written) names += (names.empty() ? "" : ", ") + n;
  const auto folder = MapPath("c:\\kortexe\\vbpp");
  Log().info(
      "caption files: the installation had none; wrote the built-in captions ({}) as {} in {} "
      "(code page {}); the station's own caption files can replace them",
      supply.englishForChinese ? "English in languages 1 and 2" : "language 1 English, 2 Chinese",
      names, folder ? folder->string() : std::string("c:\\kortexe\\vbpp"), CaptionCodePage());
  if (supply.englishForChinese)
    Log().warn(
        "caption files: code page {} cannot hold the Chinese captions; language 2 has the English "
        "ones",
        CaptionCodePage());
}

constexpr int kWindowHeight = 11300;

// The copy label names the station PCs the copies go to: "\\HOST" for
// each of the four, one space between.
std::string StationHostsCaption(const store::AppSettings& settings) {
  std::string caption;
  for (const std::string& host : settings.stationHosts) {
    if (!caption.empty()) caption += ' ';
    caption += "\\\\" + host;
  }
  return caption;
}

// An installation that cannot keep its files, or a start-up step that
// failed, is logged and told to the operator once, with where it failed.
void TellStartupProblems(const std::vector<std::string>& failed) {
  std::string text;
  if (std::string problem = SettingsFolderProblem(); !problem.empty()) {
    Log().error("the station's files cannot be written: {}", problem);
    text += Filled(Tr(Text::FilesNotWritable), {problem});
  }
  for (const std::string& f : failed) text += Filled(Tr(Text::StartupStepFailed), {f});
  for (const std::string& p : store::TheAppSettings().problems)
    text += Filled(Tr(Text::SettingsFileProblem), {store::kAppSettingsPath, p});
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty())
    ui::MsgBox(text, ui::MsgButtons::Ok, Tr(Text::ProgramTitle), ui::MsgIcon::Critical);
}

}  // namespace

void QXADWb::Form_Load() {
  std::vector<std::string> failed;
  auto step = [&failed](const char* what, const std::function<void()>& fn) {
    Step(what, fn, failed);
  };
  // Height and centre.
  step("window size", [&] {
    Resize(Width(), kWindowHeight);
    CenterOnScreen();
  });
  // The folder tree (an existing folder is not an error).
  step("folder tree", [&] {
    for (const char* folder : kFolders) MakeDir(folder);
  });
  OpenInstallationLog();
  Log().info("start-up of the station program");
  // Temporary files of a data file replaced when the program was killed.
  step("leftover temporary files", [] { store::RemoveLeftoverTemporaryFiles(); });
  // A fresh installation gets the built-in captions as its caption files.
  step("caption files", [] { SupplyCaptionFiles(); });
  // Settings refresh.
  step("settings", [&] { PSWDDDN(); });
  // Empty access code box.
  step("access code box", [&] { Text1(5).SetText(""); });
  // Station 1.
  step("station 1", [&] { Click(Label3(0)); });
  // The hidden PLC window; its own start runs to completion here.
  step("PLC window", [&] {
    if (ui::Form* plc = CreatePlcWindow()) plc->Load();
  });
  // Shot time of Label12(17).
  step("shot time", [&] { Click(Label12(17)); });
  // Caption language.
  step("caption language", [&] { pvbvb(); });
  // Headings of the metering results.
  step("metering headings", [&] {
    for (int i = 0; i <= 37; ++i) Label6(i).SetCaption(Format(i + 1, "##0"));
  });
  // Output 13 for metering and the first bottle of the grid.
  step("metering output and first bottle", [&] {
    Click(Label14(2));
    Click(Label1(0));
  });
  // Lowest overload limits of the two balances.
  step("balance limits", [&] { RaiseBalanceLimits(); });
  // Status refresh every 30 ms.
  step("status refresh", [&] { Timer1().SetInterval(30); });
  // Serial port in use; light red when there is none.
  step("serial port display", [&] {
    Label4(55).SetCaption(Format(static_cast<double>(PlcPortInUse()), "#0"));
    if (PlcPortInUse() == 0) {
      Label4(44).SetBackColor(12);
      Label4(55).SetBackColor(12);
    }
  });
  step("run defaults", [&] {
    PourOverride = 0;
    BalancePollRange[0] = 5;
    BalancePollRange[1] = 6;
  });
  // Auto-water limit from file 44 record 51.
  step("auto-water limit", [&] {
    float x = static_cast<float>(ReadParamNumber(file44::kFile, file44::kLastEntry, 4));
    if (x > 100 || x < 10) x = 100;
    Text1(8).SetText(Format(x, "##0.0"));
    if (x < 50) Text1(7).SetText("");
  });
  // The first activation refreshes the settings once more.
  ActivateRefresh = 1;
  TellStartupProblems(failed);
}

void QXADWb::RaiseBalanceLimits() {
  if (BalanceMaxWeight[5] < 2500) BalanceMaxWeight[5] = 2500;
  if (BalanceMaxWeight[6] < 200) BalanceMaxWeight[6] = 250;
}

void QXADWb::PSWDDDN() {
  LoadSettings();
  Log().info("settings loaded");
  // The settings load takes the limits from the coefficient file again; the
  // raise of the start-up must hold, or an empty file (limit 0) would stop
  // every run with an overload message.
  RaiseBalanceLimits();
  store::LoadAppSettings();
  Label4(78).SetCaption(StationHostsCaption(store::TheAppSettings()));
  LanguageChoice = ReadParamInt(file44::kFile, file44::kLanguage, 1);

  int16_t margin = ReadParamInt(file44::kFile, file44::kWaterStopMargin, 4);
  if (margin != kWaterByValveTime) {
    if (margin < 1) margin = 75;
    if (margin < 10) margin = 10;
    if (margin > 200) margin = 200;
  }
  WaterStopMargin = margin;

  int16_t seconds = ReadParamInt(file44::kFile, file44::kAutoSecond, 2);
  if (seconds < 1) {
    AutoConfirmSeconds = 0;
    AutoConfirm[0] = 0;
    Label4(74).SetBackColor(0);
  } else {
    AutoConfirmSeconds = seconds < 6 ? int16_t{6} : seconds > 12 ? int16_t{12} : seconds;
    AutoConfirm[0] = 1.0f;
    Label4(74).SetBackColor(9);
  }

  float bottom = SettingSingle(ReadParamNumber(file44::kFile, file44::kBottomWater, 3));
  if (bottom > 5) bottom = 5;
  if (bottom < 0) bottom = 0;
  Text1(7).SetText(Format(bottom, "0.0"));
}

void QXADWb::Form_Activate() {
  if (ActivateRefresh == 1) {
    PSWDDDN();
    KeepSelectionAfterSettings();
    ActivateRefresh = 0;
  }
  // The calibration amount of each water valve beside its row.
  Label4(62).SetCaption(Format(ValveSlot(kHotWater).calGrams, "##0.00"));
  Label4(63).SetCaption(Format(ValveSlot(kColdWater).calGrams, "##0.00"));
  Label4(64).SetCaption(Format(ValveSlot(kSmallColdWater).calGrams, "##0.00"));
  Text1(5).SetFocus();
}

void QXADWb::KeepSelectionAfterSettings() {
  // The station, page and bottle chosen, and the recipe typed for the
  // bottle, depend only on the station's data files, which the settings and
  // coefficient windows never write: they stay as the operator left them.
  // What does depend on the reloaded settings is the weight calculation
  // from those entries (the least stock weight and the default balance of
  // file 44): it is done again, unless a run or a metering cycle took its
  // figures already.
  if (StationNumber < 1 || StationNumber > 4 || SelectedBottle < 1) {
    Click(Label3(0));  // nothing chosen yet: station 1, as at the start
    return;
  }
  // The bottle's record is the buffer the run writes its result from; the
  // bottle status list of the settings window reads other bottles into it.
  AccessSolutionRecord(kSolutionGet, SelectedBottle);
  if (RunState == kNoRun && MeteringState(*this) == 0 && WeightCalculation)
    WeightCalculation(*this);
}

void QXADWb::Form_Unload(bool& cancel) {
  ui::MsgResult answer = ui::MsgBox(Tr(Text::StopRunningQuestion), ui::MsgButtons::YesNo,
                                    Tr(Text::StopRunningTitle), ui::MsgIcon::Question);
  if (answer != ui::MsgResult::Yes) {
    cancel = true;
    return;
  }
  // Yes ends the whole program: every window, the PLC window and its port
  // included.
  ui::Desktop::Get().EndProgram();
}

}  // namespace dp::app
