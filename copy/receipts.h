// What each station copy leaves behind: a receipt of what went where, how
// much, the SHA-256 of what was written, and how it ended. Each goes to the
// program's log and to the station's database (`dyeprep copies` lists them);
// the latest of each target is kept in the copy's state (copy_state.h) for
// the copy window to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dp::copy {

struct CopyReceipt {
  std::string time;    // "YYYY-MM-DD HH:MM:SS" of the program's clock
  std::string source;  // the Windows paths as the copy was asked for
  std::string target;
  uint64_t bytes = 0;  // bytes written to the target (0 when it failed)
  std::string sha256;  // hex of what was written; empty when it failed
  bool ok = false;
  std::string error;  // what failed, empty on success
};

// "ok" or "failed".
const char* ResultText(const CopyReceipt& r);

void RecordCopyReceipt(const CopyReceipt& receipt);

// The latest receipt of a copy onto this target since the program started
// (paths compare trimmed and without regard to case, as Windows names do),
// or nullptr.
const CopyReceipt* LastReceiptFor(std::string_view target);

// What the copy window shows beside a target for its latest receipt: the
// time and "ok" with the bytes written, or the time and the receipt's error.
std::string ReceiptLine(const CopyReceipt& r);

}  // namespace dp::copy
