#pragma once

// The Orchestrators view of the sidebar: the setup form while it is open, else the records
// browser. Both sit in the one container that takes the keyboard focus for the panel.

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

AppElement orchestrators_side_panel(const app::App& app, app::WindowId id, const app::WindowState& window);

}  // namespace velbrin::view
