#pragma once

// The Projects panel's search field, group folding and agent menus. Every window's project list is
// prepared again after any change to the catalog, the folded groups, the host states or a search.

#include <string>

#include "catalog_state/state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::project_catalog {

// Each window's list from the catalog, the unfolded groups, the host tests running and that
// window's own search text.
void refresh_window_project_views(const catalog_state::ProjectCatalogState& catalog,
                                  runtime::WorkspaceState& workspace);

// Showing the search field gives it the keys; hiding it also empties it.
runtime::Task toggle_sidebar_search(const catalog_state::ProjectCatalogState& catalog,
                                    runtime::WorkspaceState& workspace);
void change_sidebar_search(const catalog_state::ProjectCatalogState& catalog,
                           runtime::WorkspaceState& workspace, std::string text);
void toggle_sidebar_group(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace,
                          bool ssh, const std::string& id);
// The row's agent menu opens, or closes when it is the one open.
void toggle_project_agent_menu(runtime::WorkspaceState& workspace, const std::string& project_id);

}  // namespace velbrin::project_catalog
