#pragma once

// The dock-back the native surface's redock transition asks for, on the whole application: the
// detached window's panes move into the main window, which is laid out again.

#include "app/app_state.h"
#include "native_surface/redock_transition.h"

namespace velbrin::app {

native_surface::DockBack dock_back_to_main(App& app);

}  // namespace velbrin::app
