/*
 * Loads projects.toml from the configuration folder and turns either failure, no folder or a
 * failed load, into text that can be shown as it is.
 */
#include "handlers/catalog_snapshot.h"

#include "handlers/catalog_save_jobs.h"

namespace velbrin::handlers {

app::Outcome<projects::LoadedCatalog> read_catalog_snapshot(
    const std::optional<std::filesystem::path>& config_dir) {
  if (!config_dir) return fail(std::string(kNoConfigFolder));
  auto loaded = projects::load_project_catalog(*config_dir / "projects.toml");
  if (!loaded) return fail(projects::catalog_store_error_text(loaded.error()));
  return std::move(*loaded);
}

}  // namespace velbrin::handlers
