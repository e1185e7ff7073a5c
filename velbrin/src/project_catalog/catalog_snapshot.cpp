/*
 * Opens projects.toml for an editor, parsed when it can be, otherwise as raw text with the reason
 * it did not parse.
 */
#include "project_catalog/catalog_snapshot.h"

#include "project_catalog/catalog_save_jobs.h"

namespace velbrin::project_catalog {

runtime::Outcome<CatalogSnapshot> read_catalog_snapshot(
    const std::optional<std::filesystem::path>& config_dir) {
  if (!config_dir) return fail(std::string(kNoConfigFolder));
  const std::filesystem::path path = *config_dir / "projects.toml";
  auto loaded = projects::load_project_catalog(path);
  if (loaded) return CatalogSnapshot{std::move(*loaded), std::nullopt};
  const std::string problem = projects::catalog_store_error_text(loaded.error());
  // The second read separates bad text from an unreadable file; only the latter fails, with the
  // first error's text.
  auto bytes = projects::read_catalog_bytes(path);
  if (!bytes) return fail(problem);
  return CatalogSnapshot{{projects::ProjectCatalog{}, std::move(*bytes)}, problem};
}

}  // namespace velbrin::project_catalog
