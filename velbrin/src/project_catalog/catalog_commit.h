#pragma once

// Takes a catalog that a save has just written into the application: the catalog and everything
// derived from it (the project entries, the stores keyed by project, each window's project list and
// a shown launcher's rows).

#include <filesystem>
#include <optional>

#include "agent_state/state.h"
#include "agents/launcher/panel.h"
#include "catalog_state/state.h"
#include "projects/catalog.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::project_catalog {

// Every writer validates before saving, so a catalog that does not index is a broken invariant.
void commit_project_catalog(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                            const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                            projects::ProjectCatalog written,
                            const std::optional<std::filesystem::path>& config_dir,
                            const agents::RecentPanelContext& context);

}  // namespace velbrin::project_catalog
