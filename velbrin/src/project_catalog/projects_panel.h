#pragma once

// The Projects panel of the sidebar: the window's prepared project list (local projects, WSL
// distributions and SSH hosts with their projects), its search field and the actions that add
// projects and hosts.

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

inline constexpr char kProjectSearchInputId[] = "velbrin-project-search";

AppElement projects_panel(const app::App& app, const app::WindowState& window);

}  // namespace velbrin::view
