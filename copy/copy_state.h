// What the station copy keeps of its own: the copy window's choice of source
// and target, and the latest receipt of each target since the program
// started. The copy window shows this state and the main window holds none
// of it; the copy target of the main window's buttons is the recipe entry's
// mailbox (QXADWb.AdSelection). The choice keeps the names the scenario
// runner and the service dump know it by ("copyz.SourceIndex"), registered
// while the copy window exists.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "copy/receipts.h"

namespace dp::copy {

struct CopyState {
  int16_t SourceIndex = 0;  // 0..3, the copy window's source box
  int16_t TargetIndex = 4;  // 4..7, its target box
  // The latest receipt of each target, by its path folded for comparison.
  std::map<std::string, CopyReceipt> latestReceipts;

  // Registers / removes the choice as "copyz.<name>".
  void Register();
  void Unregister();
};

// The members of CopyState the copy window registers; a new one goes into
// the struct and into this list.
#define COPY_STATE_MEMBERS(X) \
  X(SourceIndex)              \
  X(TargetIndex)

// The station copy's state (one per program).
CopyState& Copies();

}  // namespace dp::copy
