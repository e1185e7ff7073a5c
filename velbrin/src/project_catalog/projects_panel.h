#pragma once

// The Projects panel of the sidebar: the window's prepared project list (local projects, WSL
// distributions and SSH hosts with their projects), its search field and the actions that add
// projects and hosts.

#include "catalog_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::project_catalog {

inline constexpr char kProjectSearchInputId[] = "velbrin-project-search";

runtime::AppElement projects_panel(const catalog_state::ProjectCatalogState& catalog,
                                   const runtime::LookState& look, const runtime::WindowState& window);

}  // namespace velbrin::project_catalog
