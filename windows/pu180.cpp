// The 180-entry editor: loading and saving a page of parameter file 86, the
// page labels, the entry checks and keys.
#include <map>
#include <string>

#include "app/apply_captions.h"
#include "core/format.h"
#include "core/registry.h"
#include "core/text.h"
#include "store/param_record.h"
#include "ui/form_desc.h"
#include "windows/pu180.h"
#include "windows/qxadx_common.h"

// Edits one page of numbers at a time: LoadPage fills the 180 label and box pairs from the
// records, SavePage writes them back, and p999ap chooses between the two. CurrentPage is the
// shared state; Label2_Click sets it and then loads, so the boxes match the page chosen. Leaving a
// box with an acceptable entry enables the save button, and a save moves on to the next page.
extern const std::map<std::string, std::string> TableWindowForms;

namespace dp::windows {

namespace {

constexpr int kEntries = 180;
// Larger than kEntries, so records 181..200 of a page's range are not touched here.
constexpr int kPageStride = 200;
constexpr int kPages = 4;
constexpr float kHighest = 10;
constexpr int kLongestEntry = 5;  // characters an entry may have

constexpr CaptionEntry kAddedCaptions[] = {{"", 0, 2346}, {"Heading", 0, 2348}};

const ui::FormDesc& Description() {
  // Parsed at the first call and kept for later windows; at() throws if the table lacks the form.
  static const ui::FormDesc desc =
      ui::ParseFormDesc(TableWindowForms.at("pu180.toml"), "pu180.toml");
  return desc;
}

}  // namespace

pu180::pu180() : ui::Form("pu180", Description()) {
  DP_REGISTER_MEMBERS("pu180", PU180_MEMBERS);
  using ui::Event;
  Events().Add({
      {"Label1", Event::Click, ui::Method(&pu180::Label1_Click)},
      {"Label2", Event::Click, ui::Method(&pu180::Label2_Click)},
      {"Command1", Event::Click, ui::Method(&pu180::Command1_Click)},
      {"Text1", Event::GotFocus, ui::Method(&pu180::Text1_GotFocus)},
      {"Text1", Event::KeyDown, ui::KeyMethod(&pu180::Text1_KeyDown)},
      {"Text1", Event::KeyPress, ui::KeyMethod(&pu180::Text1_KeyPress)},
      {"Text1", Event::LostFocus, ui::Method(&pu180::Text1_LostFocus)},
  });
}

pu180::~pu180() { DP_UNREGISTER_MEMBERS("pu180", PU180_MEMBERS); }

void pu180::Form_Load() {
  static_cast<pu180Members&>(*this) = pu180Members{};
  CenterOnScreen();
  ApplyAddedCaptions(*this, kAddedCaptions);
  Label2_Click(0);
}

void pu180::Label2_Click(int index) {
  if (index < 0 || index >= kPages) return;
  for (int i = 0; i < kPages; ++i) (*this)("Label2", i).SetBackColor(1);
  (*this)("Label2", index).SetBackColor(12);
  CurrentPage = static_cast<int16_t>(index);
  // Needs the new CurrentPage, from which LoadPage computes its record numbers.
  p999ap(0);
  Label1_Click(0);
}

void pu180::Label1_Click(int index) {
  if (index < 0 || index >= kEntries) return;
  for (int i = 0; i < kEntries; ++i) (*this)("Label1", i).SetBackColor(7);
  (*this)("Label1", index).SetBackColor(8);
}

void pu180::Command1_Click(int index) {
  if (index == 0) {
    Unload();
  } else if (index == 1) {
    // The save has already loaded the next page when the button goes off; it stays off until a box
    // is left with an accepted entry.
    p999ap(2);
    (*this)("Command1", 1).SetEnabled(false);
  }
}

void pu180::p999ap(int mode) {
  if (mode > 1)
    SavePage();
  else
    LoadPage();
}

void pu180::LoadPage() {
  for (int i = 1; i <= kEntries; ++i) {
    // Page 2, entry 5 gives record 2 * 200 + 5 = 405.
    const auto record = static_cast<int16_t>(CurrentPage * kPageStride + i);
    (*this)("Label1", i - 1).SetCaption(Format(record, "##0"));
    float v = static_cast<float>(ReadParamNumber(kEntryTableFile, record, 6));
    // A stored value above 10 is shown as 10, and zero or less as an empty box.
    if (v > kHighest) v = kHighest;
    (*this)("Text1", i - 1).SetText(v > 0 ? Format(v, "#0.0") : "");
  }
}

void pu180::SavePage() {
  for (int i = 1; i <= kEntries; ++i) {
    const float v = SingleOf((*this)("Text1", i - 1).Text());
    // The record number comes back from the label LoadPage wrote, so a box is stored in the record
    // shown beside it.
    const int16_t record = WholeOf((*this)("Label1", i - 1).Caption());
    WriteParamText(kEntryTableFile, record, ShowSingle(v, "00.0"));
  }
  // After page 3 comes page 0 again.
  const int next = CurrentPage + 1 >= kPages ? 0 : CurrentPage + 1;
  Label2_Click(next);
}

void pu180::Text1_GotFocus(int index) { EntryBoxGotFocus((*this)("Text1", index)); }

void pu180::Text1_KeyDown(int index, int& keyCode) {
  if (keyCode == ui::kKeyUp && index > 0) (*this)("Text1", index - 1).SetFocus();
}

void pu180::Text1_KeyPress(int index, int& keyAscii) {
  if (!EntryBoxKeyPress((*this)("Text1", index), keyAscii)) return;
  if (index < kEntries - 1)
    (*this)("Text1", index + 1).SetFocus();
  else if ((*this)("Command1", 1).Enabled())
    (*this)("Command1", 1).SetFocus();
}

void pu180::Text1_LostFocus(int index) {
  ui::Control& box = (*this)("Text1", index);
  const std::string s = Trimmed(box.Text());
  // "10.0" passes both limits; "10.5" is over the highest value and is emptied.
  if (CharacterCount(s) <= kLongestEntry && SingleOf(s) <= kHighest) {
    (*this)("Command1", 1).SetEnabled(true);
  } else {
    box.SetText("");
  }
}

}  // namespace dp::windows
