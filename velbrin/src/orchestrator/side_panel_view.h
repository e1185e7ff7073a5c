#pragma once

// The Orchestrators view of the sidebar: the setup form while it is open, else the records
// browser. Both sit in the one container that takes the keyboard focus for the panel.

#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "orchestrator/state.h"
#include "workspace/state.h"

namespace velbrin::view {

AppElement orchestrators_side_panel(const app::OrchestratorState& orchestrator, const app::LookState& look,
                                    app::WindowId id, const app::WindowState& window);

}  // namespace velbrin::view
