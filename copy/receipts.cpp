// The copy receipts, logged one line each.
#include "copy/receipts.h"

#include "core/log.h"

namespace dp::copy {

const char* ResultText(const CopyReceipt& r) { return r.ok ? "ok" : "failed"; }

void RecordCopyReceipt(const CopyReceipt& r) {
  if (r.ok) {
    Log().info("copy receipt: {} {} -> {}: {}, {} bytes, sha256 {}", r.time, r.source, r.target,
               ResultText(r), r.bytes, r.sha256);
  } else {
    Log().warn("copy receipt: {} {} -> {}: {}: {}", r.time, r.source, r.target, ResultText(r), r.error);
  }
}

}  // namespace dp::copy
