#pragma once

// The Projects panel of the sidebar: the window's prepared project list (local projects, WSL
// distributions and SSH hosts with their projects), its search field and the actions that add
// projects and hosts.

#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::view {

inline constexpr char kProjectSearchInputId[] = "velbrin-project-search";

AppElement projects_panel(const app::ProjectCatalogState& catalog, const app::LookState& look,
                          const app::WindowState& window);

}  // namespace velbrin::view
