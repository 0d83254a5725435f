// What each station copy leaves behind: a receipt of what went where, how
// much, the SHA-256 of what was written, and how it ended. Each goes to the
// program's log and to the station's database (`dyeprep copies` lists them).
#pragma once

#include <cstdint>
#include <string>

namespace dp::copy {

struct CopyReceipt {
  std::string time;    // "YYYY-MM-DD HH:MM:SS" of the program's clock
  std::string source;  // the Windows paths as the copy was asked for
  std::string target;
  uint64_t bytes = 0;  // bytes written to the target (0 when it failed)
  std::string sha256;  // hex of what was written; empty when it failed
  bool ok = false;
  std::string error;   // what failed, empty on success
};

// "ok" or "failed".
const char* ResultText(const CopyReceipt& r);

void RecordCopyReceipt(const CopyReceipt& receipt);

}  // namespace dp::copy
