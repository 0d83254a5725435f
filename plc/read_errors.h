// The read errors of a balance: every weight block whose reading of the
// balance was unusable (no sign, or no reply at all) counts one. A run of
// them is logged when it begins; once the balance has given readable
// weights for kSoundBalanceSeconds without a break, the count is logged and
// cleared, so the main window shows only errors of a line still unsound.
#pragma once

namespace dp::plc {

void CountReadErrors(int b, bool readable, float now);

}  // namespace dp::plc
