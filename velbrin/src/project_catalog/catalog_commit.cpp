/*
 * Swaps the saved catalog into the application state first and only then refreshes what is derived
 * from it, since the later steps read catalog.project_catalog and would otherwise work from the
 * old one.
 */
#include "project_catalog/catalog_commit.h"

#include "agents/launcher/overlay.h"
#include "app_boot/boot_catalog.h"
#include "diagnostics/panic.h"
#include "project_catalog/sidebar.h"
#include "projects/project_groups.h"

namespace velbrin::project_catalog {

void commit_project_catalog(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                            const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                            projects::ProjectCatalog written,
                            const std::optional<std::filesystem::path>& config_dir,
                            const agents::RecentPanelContext& context) {
  // Indexed before the move below empties `written`, and before any state changes.
  auto entries = projects::index_catalog(written);
  if (!entries) diagnostics::panic("a committed project catalog is validated");
  catalog.project_catalog = std::move(written);
  catalog.project_entries = std::move(*entries);
  catalog.catalog_problem.reset();
  catalog.project_catalog_path =
      config_dir ? std::optional<std::filesystem::path>(*config_dir / "projects.toml") : std::nullopt;
  // An isolated run leaves the launch stores as they are.
  if (!context.isolated) {
    app_boot::reconcile_catalog_stores(agents.recent_launch_store, agents.launch_config_store,
                                       catalog.project_catalog);
  }
  refresh_window_project_views(catalog, workspace);
  // A visible launcher has its whole panel refreshed; a hidden one that still holds rows gets only
  // its sessions refreshed, and one without rows needs nothing.
  if (agents.launcher.visible) {
    agents::refresh_recent_panel(panes, agents, catalog, *agents.launcher.visible, context);
  } else if (agents.launcher.rows) {
    agents::refresh_recent_sessions(panes, agents, catalog, context);
  }
}

}  // namespace velbrin::project_catalog
