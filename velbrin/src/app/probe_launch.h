#pragma once

// The native pane probe's profile launched in the main window once the window knows its scale,
// in the probe's arrangement, the first pane in a window of its own when the probe asks for a
// detached window.

#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "native_surface/state.h"
#include "panes/pane_grids.h"
#include "panes/pane_lifecycle.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// A profile that does not start ends the probe's overlay and transition.
app::Task launch_native_probe(app::PanesState& panes, app::WorkspaceState& workspace,
                              app::NativeSurfaceState& native_surface, const view::WindowContentView& content,
                              actions::PaneLifecycle& lifecycle, app::WindowId main);

}  // namespace velbrin::handlers
