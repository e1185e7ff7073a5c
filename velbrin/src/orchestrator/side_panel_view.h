#pragma once

// The Orchestrators view of the sidebar: the setup form while it is open, else the records
// browser. Both sit in the one container that takes the keyboard focus for the panel.

#include "orchestrator_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

runtime::AppElement orchestrators_side_panel(const orchestrator_state::OrchestratorState& orchestrator,
                                             const runtime::LookState& look, runtime::WindowId id,
                                             const runtime::WindowState& window);

}  // namespace velbrin::orchestrator
