// The copy window: selection of a source and a target, the copy with its two
// result lamps, and the stored paths.
#include <array>
#include <map>

#include "copy/copyz.h"
#include "copy/file_copy.h"
#include "copy/receipts.h"
#include "copy/station_copies.h"
#include "core/log.h"
#include "core/text.h"
#include "store/app_settings.h"
#include "store/param_record.h"
#include "store/record_text.h"
#include "store/window_texts.h"
#include "ui/form_desc.h"
#include "ui/msgbox.h"

// Runs a window in which a source box and a target box are picked, copied and saved. Form_Load
// fills the boxes and sets both selections, Label1_Click then moves SourceIndex or TargetIndex,
// and COPYSSS copies between the boxes at those two indexes. PUTGET carries the eight boxes to and
// from two stores, the short records and the whole paths.
extern const std::map<std::string, std::string> CopyForms;

namespace dp::copy {

namespace {

const ui::FormDesc& Description() {
  // Parsed on the first call and kept for later windows; at throws if the form's text is missing.
  static const ui::FormDesc desc = ui::ParseFormDesc(CopyForms.at("copyz.toml"), "copyz.toml");
  return desc;
}

constexpr int kSelected = 11;
constexpr int kUnselected = 7;
constexpr int kCopyOk = 10;
constexpr int kCopyFailed = 12;
// The line under a target: black behind a result, the window's grey without.
constexpr int kCopyLineBack = 0;
constexpr int kNoCopyBack = 8;

// What a record keeps of a path: trimmed, in the code page, the whole
// characters that fit its 20 bytes ("?" for one the code page has no code
// for: the whole path is kept in the settings file).
std::string AsRecord(const std::string& path) { return Trimmed(RecordTextOf(path).bytes); }

// What earlier versions kept of a path: its first 20 bytes as typed (UTF-8,
// maybe ending inside a character). Such a record still finds its whole path.
std::string AsEarlierRecord(const std::string& path) {
  std::string t = Trimmed(path);
  if (t.size() > static_cast<size_t>(kParamRecordLength)) t.resize(kParamRecordLength);
  return Trimmed(t);
}

}  // namespace

copyz::copyz() : ui::Form("copyz", Description()) {
  state_.Register();
  Events().Add({
      {"Label1", ui::Event::Click, ui::Method(&copyz::Label1_Click)},
      {"Command1", ui::Event::Click, ui::Method(&copyz::Command1_Click)},
      {"Text1", ui::Event::Change, ui::Method(&copyz::Text1_Change)},
  });
}

copyz::~copyz() { state_.Unregister(); }

std::string copyz::BuiltInPath(int k) {
  static const char* const kSources[] = {
      "C:\\KORTEXE\\data\\ADD20.DAT", "C:\\KORTEXE\\data\\ADD20BB.DAT",
      "C:\\KORTEXE\\data\\ADD20CC.DAT", "C:\\KORTEXE\\data\\ADD20DD.DAT"};
  if (k >= 0 && k <= 3) return kSources[k];
  if (k >= 4 && k <= 7) return " " + SharePath(StationHost(k - 3), "\\KORTEXE\\DATA\\ADD20.DAT");
  return {};
}

void copyz::Form_Load() {
  CenterOnScreen();
  for (int k = 0; k <= 7; ++k) (*this)("Text1", k).SetText(BuiltInPath(k));
  Label1_Click(0);
  Label1_Click(4);
  PUTGET(1);
  ShowCopyResults();
}

void copyz::Text1_Change(int index) {
  if (index >= 4 && index <= 7) ShowCopyResult(index);
}

void copyz::ShowCopyResults() {
  if (!IsLoaded()) return;
  for (int k = 4; k <= 7; ++k) ShowCopyResult(k);
}

void copyz::ShowCopyResult(int k) {
  ui::Control& line = (*this)("Label2", k);
  const CopyReceipt* r = LastReceiptFor((*this)("Text1", k).Text());
  if (!r) {
    line.SetCaption("");
    line.SetBackColor(kNoCopyBack);
    return;
  }
  line.SetCaption(ReceiptLine(*r));
  line.SetBackColor(kCopyLineBack);
  line.SetForeColor(r->ok ? kCopyOk : kCopyFailed);
}

void copyz::Label1_Click(int index) {
  if (index < 0 || index > 7) return;
  const int first = index <= 3 ? 0 : 4;
  for (int i = first; i <= first + 3; ++i) (*this)("Label1", i).SetBackColor(kUnselected);
  (*this)("Label1", index).SetBackColor(kSelected);
  if (index <= 3)
    state_.SourceIndex = static_cast<int16_t>(index);
  else
    state_.TargetIndex = static_cast<int16_t>(index);
}

void copyz::Command1_Click(int index) {
  switch (index) {
    case 0: Unload(); break;
    case 1: COPYSSS(); break;
    case 2: PUTGET(2); break;
    default: break;
  }
}

void copyz::COPYSSS() {
  const std::string target = Trimmed((*this)("Text1", state_.TargetIndex).Text());
  const std::string source = Trimmed((*this)("Text1", state_.SourceIndex).Text());
  const int colour = CopyWholeFile(source, target) ? kCopyOk : kCopyFailed;
  (*this)("Label1", 8).SetBackColor(colour);
  (*this)("Label1", 9).SetBackColor(colour);
  (*this)("Command1", 2).SetEnabled(false);
  ShowCopyResults();
}

void copyz::PUTGET(int mode) {
  if (mode == 1) {
    if (ParamRecordCount(kCopyPathFile) != 8) return;
    const auto& whole = store::TheAppSettings().copyPaths;
    for (int k = 1; k <= 8; ++k) {
      const std::string record = Trimmed(ReadParamText(kCopyPathFile, static_cast<int16_t>(k)));
      // The whole path, where the record is what SAVE kept of it.
      const std::string& full = whole[static_cast<size_t>(k - 1)];
      const bool kept =
          !full.empty() && (AsRecord(full) == record || AsEarlierRecord(full) == record);
      (*this)("Text1", k - 1).SetText(kept ? Trimmed(full) : ShownRecordText(record));
    }
    return;
  }
  if (mode == 2) {
    std::array<std::string, 8> paths;
    std::array<RecordText, 8> records;
    for (int k = 1; k <= 8; ++k) {
      const auto i = static_cast<size_t>(k - 1);
      paths[i] = Trimmed((*this)("Text1", k - 1).Text());
      records[i] = RecordTextOf(paths[i]);
      WriteParamText(kCopyPathFile, static_cast<int16_t>(k), records[i].bytes);
    }
    std::string error;
    if (!store::StoreCopyPaths(paths, error)) {
      Log().warn(
          "the copy window's whole paths were not stored: {} (file 13 keeps 20 characters of each)",
          error);
      // Only what file 13 holds comes back: the paths it could not hold
      // whole are named.
      std::string note;
      for (int k = 1; k <= 8; ++k) {
        const RecordText& t = records[static_cast<size_t>(k - 1)];
        if (t.Whole()) continue;
        note +=
            Filled(Tr(Text::PathKeptAs), {std::to_string(k), t.typed, ShownRecordText(t.bytes)});
      }
      if (!note.empty())
        ui::MsgBox(Filled(Tr(Text::PathsNotKept), {error}) + note, ui::MsgButtons::Ok);
    }
    (*this)("Command1", 2).SetEnabled(false);
  }
}

}  // namespace dp::copy
