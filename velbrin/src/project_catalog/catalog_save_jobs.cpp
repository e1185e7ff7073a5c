/*
 * Both removals only describe their change as a CatalogEdit; save_catalog_edit_job does the
 * writing for them and turns each failure into text.
 */
#include "project_catalog/catalog_save_jobs.h"

namespace velbrin::project_catalog {

CatalogSaveResult save_catalog_edit_job(const std::optional<std::filesystem::path>& config_dir,
                                        const projects::LoadedCatalog& loaded, projects::CatalogEdit edit) {
  // Without a configuration folder there is no path to write to, so the job fails before it
  // touches the store.
  if (!config_dir) return fail(std::string(kNoConfigFolder));
  auto saved = projects::save_project_catalog(*config_dir / "projects.toml", loaded, std::move(edit));
  if (!saved) return fail(projects::catalog_store_error_text(saved.error()));
  return std::move(saved->catalog);
}

CatalogSaveResult remove_ssh_host_with_projects_job(const std::optional<std::filesystem::path>& config_dir,
                                                    const projects::LoadedCatalog& loaded,
                                                    std::string host_id) {
  // The `true` is what takes the host's projects along with it.
  return save_catalog_edit_job(
      config_dir, loaded,
      projects::CatalogEdit{projects::catalog_edit::RemoveHost{std::move(host_id), true}});
}

// Names the project by id; the result is the whole catalog as saved, not just the removed entry.
CatalogSaveResult remove_project_job(const std::optional<std::filesystem::path>& config_dir,
                                     const projects::LoadedCatalog& loaded, std::string project_id) {
  return save_catalog_edit_job(
      config_dir, loaded,
      projects::CatalogEdit{projects::catalog_edit::RemoveProject{std::move(project_id)}});
}

}  // namespace velbrin::project_catalog
