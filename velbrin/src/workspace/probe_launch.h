#pragma once

// The native pane probe's profile launched in the main window once the window knows its scale,
// in the probe's arrangement, the first pane in a window of its own when the probe asks for a
// detached window.

#include "app/app_state.h"
#include "app_runtime/task.h"
#include "workspace/dock_shortcuts.h"

namespace velbrin::handlers {

// A profile that does not start ends the probe's overlay and transition.
app::Task launch_native_probe(app::App& app, actions::PaneLifecycle& panes, app::WindowId main);

}  // namespace velbrin::handlers
