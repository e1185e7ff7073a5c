#pragma once

// The native pane probe's profile launched in the main window once the window knows its scale,
// in the probe's arrangement, the first pane in a window of its own when the probe asks for a
// detached window.

#include "native_surface/state.h"
#include "panes/pane_grids.h"
#include "panes/pane_lifecycle.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::app {

// A profile that does not start ends the probe's overlay and transition.
runtime::Task launch_native_probe(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                  native_surface::NativeSurfaceState& native_surface,
                                  const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                                  runtime::WindowId main);

}  // namespace velbrin::app
