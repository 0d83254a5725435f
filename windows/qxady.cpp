// The bottle status list: paging, the cells of each bottle from the solution
// records, the catalogue and parameter file 99, and PRINT.
#include <cstdio>
#include <map>

#include "app/apply_captions.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/registry.h"
#include "core/text.h"
#include "store/captions.h"
#include "store/dye_catalogue.h"
#include "store/param_record.h"
#include "store/solution_record.h"
#include "store/station_files.h"
#include "store/time_log.h"
#include "store/window_texts.h"
#include "ui/form_desc.h"
#include "ui/msgbox.h"
#include "ui/print.h"
#include "windows/qxadx.h"
#include "windows/qxadx_common.h"
#include "windows/qxady.h"

// Opening the window and clicking a page button take the same path: Form_Load resets the members
// and calls Label1_Click with the first page button, and ShowPage then refills the whole grid. For
// each bottle ShowPage loads the shared solution record, looks the bottle up in the catalogue and
// reads its limit from the parameter file, turning the results into captions. PrintPage prints the
// form as it stands and reads Page only for the file name and the log.
extern const std::map<std::string, std::string> TableWindowForms;

namespace dp::windows {

namespace {

constexpr int kRows = 30;
constexpr int kPages = 6;
constexpr int kFirstPageButton = 340;
constexpr int kFirstCell = 40;
constexpr float kLowestLeft = -999;
constexpr const char* kNone = "-";
constexpr const char* kMadePattern = "##0.00";

// The printed page: the bottle number and the six cells of each row.
constexpr int kPrintedColumns = 7;
// Texts of the printed page and of PRINT's messages, in the window's
// language: caption records, with these texts of the shown-text table while
// a record is blank (the window's built-in captions are Chinese too).
constexpr int16_t kStationCaption = 2347;
constexpr Text kStationBuiltIn = Text::PrintStation;
constexpr int16_t kSheetCaption = 2348;
constexpr Text kSheetBuiltIn = Text::PrintSheet;
constexpr int16_t kPrintedCaption = 2430;
constexpr Text kPrintedBuiltIn = Text::PrintedTo;
constexpr int16_t kNotPrintedCaption = 2431;
constexpr Text kNotPrintedBuiltIn = Text::NotPrinted;
constexpr int16_t kNoFrontEndCaption = 2432;
constexpr Text kNoFrontEndBuiltIn = Text::PrintNeedsWindows;

// Cells of a row (the others keep their "-").
enum Cell { kCode = 0, kReached = 1, kStandTime = 2, kLifeLeft = 3, kMade = 4, kError = 5 };

// The captions: the station's windows never named this one, so all are added.
constexpr CaptionEntry kAddedCaptions[] = {
    {"", 0, 2345},       {"Label1", 0, 2340},   {"Label1", 1, 18},   {"Label1", 2, 766},
    {"Label1", 3, 2341}, {"Label1", 4, 2342},   {"Label1", 5, 2343}, {"Label1", 6, 2324},
    {"Command1", 0, 80}, {"Command1", 1, 2344},
};

// Parsed once, on the first call, and shared by later windows; at() throws if the map has no entry
// of that name.
const ui::FormDesc& Description() {
  static const ui::FormDesc desc =
      ui::ParseFormDesc(TableWindowForms.at("QXADY.toml"), "QXADY.toml");
  return desc;
}

std::string OrNone(std::string text) { return text.empty() ? kNone : text; }

// The grams made, as the run stored them in a 7-character text ("799.00",
// "500.0" from other programs): one pattern for the whole column; a text
// that holds no figure shows as none.
std::string MadeText(std::string_view stored) {
  const std::string text = Trimmed(ShowStoredText(stored));
  if (text.find_first_of("0123456789") == std::string::npos) return kNone;
  return OrNone(ShowSingle(SingleOf(text), kMadePattern));
}

}  // namespace

QXADY::QXADY() : ui::Form("QXADY", Description()) {
  // The destructor unregisters with the same name and member list, so the two calls must change
  // together.
  DP_REGISTER_MEMBERS("QXADY", QXADY_MEMBERS);
  using ui::Event;
  Events().Add({
      {"Label1", Event::Click, ui::Method(&QXADY::Label1_Click)},
      {"Command1", Event::Click, ui::Method(&QXADY::Command1_Click)},
  });
}

QXADY::~QXADY() { DP_UNREGISTER_MEMBERS("QXADY", QXADY_MEMBERS); }

void QXADY::Form_Load() {
  // Assigning through the base struct resets the members and leaves the Form part untouched.
  static_cast<QXADYMembers&>(*this) = QXADYMembers{};
  CenterOnScreen();
  ApplyAddedCaptions(*this, kAddedCaptions);
  Label1_Click(kFirstPageButton);
}

void QXADY::Label1_Click(int index) {
  // Clicks on titles, row numbers and cells arrive here too and are ignored; index 342 gives page
  // 3.
  if (index >= kFirstPageButton && index < kFirstPageButton + kPages)
    ShowPage(index - kFirstPageButton + 1);
}

void QXADY::ShowPage(int p) {
  if (p < 1 || p > kPages) return;
  Page = static_cast<int16_t>(p);
  for (int i = 0; i < kPages; ++i) (*this)("Label1", kFirstPageButton + i).SetBackColor(0);
  (*this)("Label1", kFirstPageButton + p - 1).SetBackColor(9);
  // The rows are read through the record buffer; the main window's chosen
  // bottle's record is kept in it, since the run writes its result from it.
  const KeptSolutionRecord kept;

  for (int r = 0; r < kRows; ++r) {
    const auto b = static_cast<int16_t>((p - 1) * kRows + r + 1);
    auto cell = [&](int c) -> ui::Control& { return (*this)("Label1", kFirstCell + 10 * r + c); };
    (*this)("Label1", 10 + r).SetCaption(Format(b, "##0"));

    AccessSolutionRecord(kSolutionGet, b);
    const SolutionRecordData rec = SolutionRecord;
    const float sincePrepared = HoursSinceStamp(0, kStampFromSolution);
    // A bottle never prepared has nothing reached, made or missed.
    const bool prepared = !Trimmed(ShowStoredText(rec.PreparedAt)).empty();
    cell(kReached).SetCaption(prepared ? OrNone(ShowSingle(rec.ActualConcentration, "##0.0000"))
                                       : kNone);
    cell(kMade).SetCaption(prepared ? MadeText(rec.TotalWeightText) : kNone);
    const std::string error = prepared ? ShowSingle(rec.ErrorPercent, "##0.00") : "";
    cell(kError).SetCaption(error.empty() ? kNone : error + "%");

    int16_t value = b;
    int16_t status = 0;
    float concentration = 0;
    std::string code;
    AccessDyeCatalogue(kCatalogueFindBottle, value, code, concentration, status);
    const bool found = status == 0 && !code.empty();
    cell(kCode).SetCaption(found ? OrNone(Trimmed(ShowStoredText(code))) : kNone);

    int colour = 15;
    const float life = found ? SingleOf(CatalogueRecord.ShelfLife()) : 0.0f;
    if (life > 0) {
      float left = life - sincePrepared;
      if (left < 0) colour = 12;
      if (left < kLowestLeft) left = kLowestLeft;
      cell(kLifeLeft).SetCaption(OrNone(ShowSingle(left, "##0")));
    } else {
      cell(kLifeLeft).SetCaption(kNone);
    }
    cell(kLifeLeft).SetForeColor(colour);

    const int16_t limit = ReadParamInt(kStandTimeFile, b, 4);
    cell(kStandTime).SetCaption(limit > 0 ? Format(limit, "##0") : kNone);
  }
}

void QXADY::Command1_Click(int index) {
  if (index == 0)
    Unload();
  else if (index == 1)
    PrintPage();
}

// The time goes down to the second, so printing the same page twice within one second gives the
// same name.
std::string QXADY::PrintFileName() const {
  const DateTime t = CurrentDateTime();
  char name[192];
  std::snprintf(name, sizeof name, "%s\\QXADY_%d_%d_%04d%02d%02d_%02d%02d%02d.pdf", kPrintFolder,
                static_cast<int>(StationNumber), static_cast<int>(Page), t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return name;
}

std::string QXADY::Said(int16_t record, Text builtIn) { return CaptionOr(record, builtIn); }

ui::PaperTable QXADY::PaperPage() const {
  ui::PaperTable t;
  t.title = Caption();
  const DateTime now = CurrentDateTime();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  t.subtitle = {Said(kStationCaption, kStationBuiltIn) + " " + Format(StationNumber, "##0") +
                    "    " + Trimmed((*this)("Label1", kFirstPageButton + Page - 1).Caption()),
                stamp};
  for (int c = 0; c < kPrintedColumns; ++c)
    t.columns.push_back(Trimmed((*this)("Label1", c).Caption()));
  for (int r = 0; r < kRows; ++r) {
    std::vector<std::string> row = {Trimmed((*this)("Label1", 10 + r).Caption())};
    for (int c = 0; c < kPrintedColumns - 1; ++c)
      row.push_back(Trimmed((*this)("Label1", kFirstCell + 10 * r + c).Caption()));
    t.rows.push_back(std::move(row));
  }
  t.sheetWord = Said(kSheetCaption, kSheetBuiltIn);
  return t;
}

void QXADY::PrintPage() {
  const std::string title = Trimmed((*this)("Command1", 1).Caption());
  if (!ui::CanPrint()) {
    ui::MsgBox(Said(kNoFrontEndCaption, kNoFrontEndBuiltIn), ui::MsgButtons::Ok, title,
               ui::MsgIcon::Information);
    return;
  }
  const std::string file = PrintFileName();
  MakeDir("c:\\kortexe");
  MakeDir(kPrintFolder);
  const auto host = MapPath(file);
  std::string error = Tr(Text::PrintPathUnmapped);
  int sheets = 0;
  if (host && ui::PrintTable(PaperPage(), host->string(), sheets, error)) {
    Log().info("bottle status page {} of station {} printed to {} ({} sheets)", Page, StationNumber,
               host->string(), sheets);
    ui::MsgBox(Said(kPrintedCaption, kPrintedBuiltIn) + "\n" + host->string(), ui::MsgButtons::Ok,
               title, ui::MsgIcon::Information);
    return;
  }
  Log().error("bottle status page {} could not be printed to {}: {}", Page, file, error);
  ui::MsgBox(Said(kNotPrintedCaption, kNotPrintedBuiltIn) + "\n" + error, ui::MsgButtons::Ok, title,
             ui::MsgIcon::Exclamation);
}

}  // namespace dp::windows
