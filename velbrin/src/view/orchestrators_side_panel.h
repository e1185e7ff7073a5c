#pragma once

// The Orchestrators view of the sidebar: the setup form while it is open, else the panel with
// the Orchestrator directory it shows and the ways into the setup form. Both sit in the one
// container that takes the keyboard focus for the panel.

#include "view/view_support.h"

namespace velbrin::view {

AppElement orchestrators_side_panel(const app::App& app, app::WindowId id, const app::WindowState& window);

}  // namespace velbrin::view
