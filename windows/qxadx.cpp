// The bottle table window: paging, the cells of each bottle, the switches and
// the stand-time limits.
#include <map>
#include <string>

#include "app/apply_captions.h"
#include "core/format.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/text.h"
#include "store/captions.h"
#include "store/dye_catalogue.h"
#include "store/param_record.h"
#include "store/record_text.h"
#include "store/solution_record.h"
#include "store/time_log.h"
#include "store/window_texts.h"
#include "ui/form_desc.h"
#include "ui/msgbox.h"
#include "windows/qxadx.h"
#include "windows/qxadx_common.h"

// Shows the bottles thirty to a page, each row joining the solution record, the dye catalogue
// entry and the stand-time limit of one bottle. ShowPage fills everything; the page buttons and
// the station labels both end there. The bottle numbers it writes into Label1(10..39) are read
// back by the switches and by the save, so they decide which record is written. A switch is stored
// at the click, while stand times wait for the save button. SolutionRecord and CatalogueRecord are
// shared buffers, valid only until the next access call.
extern const std::map<std::string, std::string> TableWindowForms;

namespace dp::windows {

namespace {

constexpr int kRows = 30;
constexpr int kPages = 12;
constexpr int kFirstCell = 40;
// Thirty rows of ten cells from 40 on end at 40 + 300 - 1 = 339, just below the first page button
// at 340.
constexpr int kLastCell = 339;
constexpr int kLongestLimit = 4;  // characters of a stand-time limit
constexpr float kLowestLeft = -999;

// The window's title and the station heading, which the station's own
// caption routine leaves alone.
constexpr CaptionEntry kAddedCaptions[] = {{"", 0, 1855}, {"Heading", 0, 2347}};

const ui::FormDesc& Description() {
  static const ui::FormDesc desc =
      ui::ParseFormDesc(TableWindowForms.at("QXADX.toml"), "QXADX.toml");
  return desc;
}

// The catalogue entry that lists bottle b (CatalogueRecord holds it then).
struct CatalogueLookup {
  bool found = false;
  std::string code;
};

CatalogueLookup LookUpBottle(int16_t b) {
  CatalogueLookup r;
  int16_t value = b;
  int16_t status = 0;
  float concentration = 0;
  AccessDyeCatalogue(kCatalogueFindBottle, value, r.code, concentration, status);
  // Both tests are needed before CatalogueRecord may be used for this bottle; an entry without a
  // code counts as not listed.
  r.found = status == 0 && !r.code.empty();
  return r;
}

}  // namespace

// The buttons lie in two runs: pages 1..6 are 340..345 and pages 7..12 are 350..355.
int PageButtonIndex(int p) { return p <= 6 ? 340 + p - 1 : 350 + p - 7; }

// The inverse of PageButtonIndex. It returns 0 for the gap 346..349 and for the cells and bottle
// numbers, which belong to the same Label1 array.
int PageOfButton(int index) {
  if (index >= 340 && index <= 345) return index - 339;
  if (index >= 350 && index <= 355) return index - 343;
  return 0;
}

QXADX::QXADX() : ui::Form("QXADX", Description()) {
  DP_REGISTER_MEMBERS("QXADX", QXADX_MEMBERS);
  using ui::Event;
  Events().Add({
      {"Label1", Event::Click, ui::Method(&QXADX::Label1_Click)},
      {"Label3", Event::Click, ui::Method(&QXADX::Label3_Click)},
      {"Label4", Event::Click, ui::Method(&QXADX::Label4_Click)},
      {"Command1", Event::Click, ui::Method(&QXADX::Command1_Click)},
      {"Text1", Event::GotFocus, ui::Method(&QXADX::Text1_GotFocus)},
      {"Text1", Event::KeyDown, ui::KeyMethod(&QXADX::Text1_KeyDown)},
      {"Text1", Event::KeyPress, ui::KeyMethod(&QXADX::Text1_KeyPress)},
      {"Text1", Event::LostFocus, ui::Method(&QXADX::Text1_LostFocus)},
  });
}

QXADX::~QXADX() { DP_UNREGISTER_MEMBERS("QXADX", QXADX_MEMBERS); }

void QXADX::Form_Load() {
  // Assigns only the base part that holds the window variables, so each load starts from their
  // defaults and the form itself is untouched.
  static_cast<QXADXMembers&>(*this) = QXADXMembers{};
  CenterOnScreen();
  Label4_Click(0);
  ApplyCaptions(*this, QXADXCaptions);
  ApplyAddedCaptions(*this, kAddedCaptions);
}

void QXADX::Label1_Click(int index) {
  if (int p = PageOfButton(index)) ShowPage(p);
}

// Choosing a station label also goes back to page 1, which is how Form_Load gets its first page
// filled.
void QXADX::Label4_Click(int index) {
  if (index < 0 || index > 3) return;
  for (int i = 0; i <= 3; ++i) (*this)("Label4", i).SetBackColor(1);
  (*this)("Label4", index).SetBackColor(12);
  StationLabel = static_cast<int16_t>(index);
  ShowPage(1);
}

void QXADX::ShowPage(int p) {
  if (p < 1 || p > kPages) return;
  Page = static_cast<int16_t>(p);
  for (int q = 1; q <= kPages; ++q) (*this)("Label1", PageButtonIndex(q)).SetBackColor(0);
  (*this)("Label1", PageButtonIndex(p)).SetBackColor(9);
  for (int i = kFirstCell; i <= kLastCell; ++i) (*this)("Label1", i).SetCaption("");
  // The rows are read through the record buffer; the main window's chosen
  // bottle's record is kept in it, since the run writes its result from it.
  const KeptSolutionRecord kept;

  for (int r = 0; r < kRows; ++r) {
    const auto b = static_cast<int16_t>((p - 1) * kRows + r + 1);
    auto cell = [&](int c) -> ui::Control& { return (*this)("Label1", kFirstCell + 10 * r + c); };
    (*this)("Label1", 10 + r).SetCaption(Format(b, "##0"));

    AccessSolutionRecord(kSolutionGet, b);
    const SolutionRecordData rec = SolutionRecord;
    // The stamp is read from the record in the buffer, before anything else
    // can replace it.
    const float sincePrepared = HoursSinceStamp(0, kStampFromSolution);
    cell(1).SetCaption(Format(rec.CupCapacity, "###0"));
    cell(2).SetCaption(ShowSingle(rec.StockPercent, "###0.0##"));
    cell(3).SetCaption(ShowSingle(rec.PrepPercent, "###0.00##"));
    cell(4).SetCaption(Format(rec.ColdWaterPercent, "###0"));
    cell(5).SetCaption(ShowSingle(rec.HotWaterPercent, "###0"));
    cell(6).SetCaption(ShowStoredText(rec.PreparedAt));
    cell(7).SetCaption(ShowSingle(rec.ActualConcentration, "###0.00##"));
    cell(8).SetCaption(ShowSingle(rec.ErrorPercent, "###0.00#"));
    (*this)("Label3", r).SetCaption(ShowStoredText(rec.Use300g));
    (*this)("Label3", kRows + r).SetCaption(ShowStoredText(rec.ManualAddition));

    const CatalogueLookup entry = LookUpBottle(b);
    cell(0).SetCaption(ShowStoredText(entry.code));
    const std::string description =
        entry.found ? Trimmed(ShowStoredText(CatalogueRecord.Description())) : "";
    (*this)("Label2", r).SetCaption(description);

    int colour = 15;
    const float life = entry.found ? SingleOf(CatalogueRecord.ShelfLife()) : 0.0f;
    if (life > 0) {
      float left = life - sincePrepared;
      if (left < 0) colour = 12;
      if (left < kLowestLeft) left = kLowestLeft;
      cell(9).SetCaption(ShowSingle(left, "##0"));
    } else {
      cell(9).SetCaption("-");
    }
    cell(9).SetForeColor(colour);
  }

  for (int r = 0; r < kRows; ++r) {
    const auto b = static_cast<int16_t>((p - 1) * kRows + r + 1);
    const int16_t v = ReadParamInt(kStandTimeFile, b, kLongestLimit);
    (*this)("Text1", r).SetText(v > 0 ? Format(v, "##0") : "");
  }
}

void QXADX::Label3_Click(int index) {
  if (index < 0 || index >= 2 * kRows) return;
  ui::Control& sw = (*this)("Label3", index);
  const std::string value = Trimmed(sw.Caption()) == "1" ? "0" : "1";
  sw.SetCaption(value);
  const int row = index < kRows ? index : index - kRows;
  const int16_t b = WholeOf((*this)("Label1", 10 + row).Caption());
  if (b <= 0) return;
  // A record that cannot be read is not written back: the switch would
  // replace whatever the file holds with a blank record.
  KeptSolutionRecord kept;
  if (!AccessSolutionRecord(kSolutionGet, b)) return;
  if (index < kRows)
    SolutionRecord.Use300g = value;
  else
    SolutionRecord.ManualAddition = value;
  AccessSolutionRecord(kSolutionPut, b);
  kept.KeepIfChosen(b);
}

void QXADX::Command1_Click(int index) {
  if (index == 0)
    Unload();
  else if (index == 1)
    SaveStandTimes();
}

void QXADX::SaveStandTimes() {
  std::string note;
  for (int r = 0; r < kRows; ++r) {
    const int16_t b = WholeOf((*this)("Label1", 10 + r).Caption());
    std::string text = Trimmed((*this)("Text1", r).Text());
    // A limit too long for its four characters is no limit (the box empties
    // it when left; a box never left is judged the same way here).
    if (CharacterCount(text) > kLongestLimit) text.clear();
    const RecordText t = PutWindowText(kStandTimeFile, b, text);
    if (!t.Whole())
      note += (note.empty() ? "" : "\n") +
              RecordTextNote(Filled(Tr(Text::NoteBottle), {std::to_string(b)}), t);
  }
  if (!note.empty()) {
    Log().warn("stand times: {}", note);
    ui::MsgBox(note, ui::MsgButtons::Ok);
  }
}

void QXADX::Text1_GotFocus(int index) { EntryBoxGotFocus((*this)("Text1", index)); }

void QXADX::Text1_KeyDown(int index, int& keyCode) {
  if (keyCode == ui::kKeyUp && index > 0) (*this)("Text1", index - 1).SetFocus();
}

void QXADX::Text1_KeyPress(int index, int& keyAscii) {
  if (!EntryBoxKeyPress((*this)("Text1", index), keyAscii)) return;
  if (index < kRows - 1)
    (*this)("Text1", index + 1).SetFocus();
  else if ((*this)("Command1", 1).Enabled())
    (*this)("Command1", 1).SetFocus();
}

void QXADX::Text1_LostFocus(int index) {
  ui::Control& box = (*this)("Text1", index);
  // Counts characters, not bytes, so a multi-byte character uses one of the four places.
  if (CharacterCount(Trimmed(box.Text())) > kLongestLimit) box.SetText("");
}

}  // namespace dp::windows
