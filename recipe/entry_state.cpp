// The recipe entry's own state (entry_state.h).
#include "core/registry.h"
#include "recipe/entry_state.h"

namespace dp::recipe {

void EntryState::Register() { DP_REGISTER_MEMBERS("QXADWb", RECIPE_ENTRY_MEMBERS); }

EntryState& Entry() {
  static EntryState state;
  return state;
}

void ResetEntry() { Entry() = EntryState{}; }

}  // namespace dp::recipe
