// The copy receipts: one line of the log each, and a row of the station's
// database (the batch history's copy_receipts), so a service engineer can
// list with `dyeprep copies` what each station received and when. A
// database that cannot be written costs the receipt's row, never the copy.
#include <algorithm>
#include <cctype>

#include "copy/copy_state.h"
#include "copy/receipts.h"
#include "core/log.h"
#include "core/text.h"
#include "store/station_history.h"
#include "store/window_texts.h"

namespace dp::copy {

namespace {

void StoreReceipt(const CopyReceipt& r) {
  auto history = store::StationHistory();
  if (auto report = store::TakeStationHistoryReport()) {
    const std::string message = report->Message();
    if (!message.empty()) Log().warn("batch history: {}", message);
  }
  if (!history) {
    Log().warn("copy receipt not kept in the station's database: it cannot be written");
    return;
  }
  store::CopyReceipt row;
  row.at = r.time;
  std::replace(row.at.begin(), row.at.end(), ' ', 'T');
  row.source = r.source;
  row.target = r.target;
  row.bytes = static_cast<int64_t>(r.bytes);
  row.sha256 = r.sha256;
  row.ok = r.ok;
  row.error = r.error;
  store::HistoryStatus s = history->AddReceipt(row);
  if (!s.ok()) Log().warn("copy receipt not kept in the station's database: {}", s.error);
}

std::string TargetKey(std::string_view target) {
  std::string key = Trimmed(target);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

const CopyReceipt* LastReceiptFor(std::string_view target) {
  const auto& latest = Copies().latestReceipts;
  auto it = latest.find(TargetKey(target));
  return it == latest.end() ? nullptr : &it->second;
}

std::string ReceiptLine(const CopyReceipt& r) {
  if (r.ok) return Filled(Tr(Text::ReceiptCopied), {r.time, std::to_string(r.bytes)});
  return Filled(Tr(Text::ReceiptFailed), {r.time, r.error});
}

const char* ResultText(const CopyReceipt& r) { return r.ok ? "ok" : "failed"; }

void RecordCopyReceipt(const CopyReceipt& r) {
  if (r.ok) {
    Log().info("copy receipt: {} {} -> {}: {}, {} bytes, sha256 {}", r.time, r.source, r.target,
               ResultText(r), r.bytes, r.sha256);
  } else {
    Log().warn("copy receipt: {} {} -> {}: {}: {}", r.time, r.source, r.target, ResultText(r),
               r.error);
  }
  Copies().latestReceipts[TargetKey(r.target)] = r;
  StoreReceipt(r);
}

}  // namespace dp::copy
