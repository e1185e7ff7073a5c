#pragma once

// The claim bookkeeping the update frame runs before every message.

#include <cstdint>

#include "app/app_state.h"
#include "app/input_claim.h"

namespace velbrin::app {

// Whether the owner of a focus target still exists. Owners that App does not hold yet (the
// command palette, the launcher overlay, pane input states) never count as alive.
bool focus_target_alive(const App& app, FocusTargetKind kind, std::uint64_t owner);

// Removes the claim; when it covered sessions, their input epochs advance (input stamped with
// an older epoch is refused) and its held-back input is dropped. Unknown ids change nothing.
void remove_input_claim(App& app, std::uint64_t claim_id);

// Drops the focus-target entries whose owner has gone, and the ready claims whose target has
// gone. Both maps are walked as they were before anything is removed.
void prune_input_claims(App& app);

}  // namespace velbrin::app
