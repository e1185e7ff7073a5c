#pragma once

// Whether the overlay a claim waits on is still open: the one question about input claims that
// reads every feature's overlays. The update frame prunes by it before every message.

#include <cstdint>

#include "app/app_state.h"
#include "runtime/input_claim.h"

namespace velbrin::app {

// Whether the overlay of the kind is open; the owner names the window of a pane menu and the pane
// of a find bar.
bool focus_target_alive(const App& app, runtime::FocusTargetKind kind, std::uint64_t owner);

// Drops the focus-target entries whose owner has gone, and the ready claims whose target has
// gone. Both maps are walked as they were before anything is removed. True when it dropped any.
bool prune_input_claims(App& app);

}  // namespace velbrin::app
