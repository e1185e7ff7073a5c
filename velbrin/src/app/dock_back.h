#pragma once

// Docking a detached window back: all of its panes return to the main window in one step.

#include "agent_state/state.h"
#include "app/app_state.h"
#include "native_surface/state.h"
#include "panes/pane_grids.h"
#include "runtime/dock_back.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::app {

// Moves every pane of the detached window to the end of the main window's focused group (else
// its first group), the last one active; the main window is laid out again on `content` and takes
// the focus. The emptied detached window is then the native surface's business: during the
// probe's redock its surface stops first, otherwise it closes as any detached window does.
// Nothing happens without a main window, when the source is the main window or either window is
// unknown, or when the main dock has no group.
runtime::Task redock_to_main(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                             agent_state::AgentsState& agents,
                             native_surface::NativeSurfaceState& native_surface,
                             runtime::InputClaimsState& claims, const panes::WindowContentView& content,
                             runtime::WindowId source);

// The same on the whole application, on its windows' content: the dock-back the dock family and
// the native surface's redock transition ask for.
runtime::DockBack dock_back_to_main(App& app);

}  // namespace velbrin::app
