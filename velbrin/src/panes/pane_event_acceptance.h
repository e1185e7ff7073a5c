#pragma once

// Which pane events still act once the window's input has moved on.

#include <cstdint>

#include "runtime/input_claims_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// Whether a pane event made in the window under the epoch may act: the epoch is still the
// window's, the window's records browser does not hold the keyboard, and the window is the first
// whose dock holds the pane.
bool accept_pane_event(const runtime::InputClaimsState& claims, const runtime::WorkspaceState& workspace,
                       runtime::WindowId window, dock::PaneId pane, std::uint64_t epoch);

}  // namespace velbrin::panes
