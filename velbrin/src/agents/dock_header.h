#pragma once

// The Agent Dock panel's header: the buttons that show or hide the launcher in its two kinds, and
// while scheduled inputs are pending the one that opens their list.

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

AppElement agent_dock_header(const app::App& app, app::WindowId window);

}  // namespace velbrin::view
