#include "project_catalog/catalog_commit.h"

#include "agents/launcher/overlay.h"
#include "app_boot/boot_catalog.h"
#include "diagnostics/panic.h"
#include "project_catalog/sidebar.h"
#include "projects/project_groups.h"

namespace velbrin::handlers {

void commit_project_catalog(app::App& app, projects::ProjectCatalog catalog,
                            const std::optional<std::filesystem::path>& config_dir,
                            const RecentPanelContext& context) {
  auto entries = projects::index_catalog(catalog);
  if (!entries) diagnostics::panic("a committed project catalog is validated");
  app.project_catalog = std::move(catalog);
  app.project_entries = std::move(*entries);
  app.project_catalog_path =
      config_dir ? std::optional<std::filesystem::path>(*config_dir / "projects.toml") : std::nullopt;
  if (!context.isolated) {
    app_boot::reconcile_catalog_stores(app.recent_launch_store, app.launch_config_store, app.project_catalog);
  }
  refresh_window_project_views(app);
  if (app.launcher.visible) {
    refresh_recent_panel(app, *app.launcher.visible, context);
  } else if (app.launcher.rows) {
    refresh_recent_sessions(app, context);
  }
}

}  // namespace velbrin::handlers
