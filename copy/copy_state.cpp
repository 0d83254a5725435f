// The station copy's own state (copy_state.h).
#include "copy/copy_state.h"
#include "core/registry.h"

namespace dp::copy {

void CopyState::Register() { DP_REGISTER_MEMBERS("copyz", COPY_STATE_MEMBERS); }

void CopyState::Unregister() { DP_UNREGISTER_MEMBERS("copyz", COPY_STATE_MEMBERS); }

CopyState& Copies() {
  static CopyState state;
  return state;
}

}  // namespace dp::copy
