#pragma once

// The overlays input claims are held for, each owned by its feature: closing the one a claim was
// made for and handing it the text typed under the claim. Part of the composition root, as it
// reaches every feature whose overlay takes a claim.

#include "app/app_state.h"
#include "runtime/input_claim.h"

namespace velbrin::app {

// Closes the target's overlay when it is the one open: the palette of its window, the shortcuts
// overlay, the launcher showing its menu, the context menu of its pane, the find bar of its pane.
void release_focus_target(app::App& app, const runtime::FocusTarget& target);

// Hands one input to the open overlay of the target; false when the overlay takes no text (or
// is not open), which ends the claim.
bool apply_claimed_text_edit(app::App& app, const runtime::FocusTarget& target,
                             const runtime::QueuedInput& input);

}  // namespace velbrin::app
