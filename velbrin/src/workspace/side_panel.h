#pragma once

// The side panel's frame beside the view strip in a window's main row: the header with the
// settings button, the body of the chosen view, and the handle that resizes it (its width in
// workspace/side_panel_geometry.h).

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "orchestrator/state.h"
#include "project_catalog/state.h"
#include "scheduled_input/state.h"
#include "workspace/side_panel_geometry.h"
#include "workspace/state.h"

namespace velbrin::view {

inline constexpr float kSidePanelHeaderHeight = 44;

// Panel and resize handle, left to right; the caller puts the dock area after them.
AppElement side_panel_view_frame(const app::AgentsState& agents, const app::LookState& look,
                                 const app::ScheduledInputState& scheduled_input,
                                 const app::ProjectCatalogState& catalog,
                                 const app::OrchestratorState& orchestrator, app::WindowId id,
                                 const app::WindowState& window);

}  // namespace velbrin::view
