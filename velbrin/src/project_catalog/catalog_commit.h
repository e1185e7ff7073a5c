#pragma once

// Takes a catalog that a save has just written into the application: the catalog and everything
// derived from it (the project entries, the stores keyed by project, each window's project list and
// a shown launcher's rows).

#include <filesystem>
#include <optional>

#include "agents/launcher/panel.h"
#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "project_catalog/state.h"
#include "projects/catalog.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Every writer validates before saving, so a catalog that does not index is a broken invariant.
void commit_project_catalog(app::ProjectCatalogState& catalog, app::AgentsState& agents,
                            const app::PanesState& panes, app::WorkspaceState& workspace,
                            projects::ProjectCatalog written,
                            const std::optional<std::filesystem::path>& config_dir,
                            const RecentPanelContext& context);

}  // namespace velbrin::handlers
