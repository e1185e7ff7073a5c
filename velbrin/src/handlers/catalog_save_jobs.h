#pragma once

// The blocking jobs that write one change of the project catalog to projects.toml in the
// configuration folder. Each starts from the catalog (and file text) an editor loaded, so a file
// changed since then is refused; on any failure the file stays as it was and the text says why.

#include <filesystem>
#include <optional>
#include <string>

#include "app/outcome.h"
#include "projects/catalog_store.h"

namespace velbrin::handlers {

using CatalogSaveResult = app::Outcome<projects::ProjectCatalog>;

inline constexpr std::string_view kNoConfigFolder = "Could not locate config directory";

CatalogSaveResult save_catalog_edit_job(const std::optional<std::filesystem::path>& config_dir,
                                        const projects::LoadedCatalog& loaded, projects::CatalogEdit edit);
// Removes the host together with the projects that use it.
CatalogSaveResult remove_ssh_host_with_projects_job(const std::optional<std::filesystem::path>& config_dir,
                                                    const projects::LoadedCatalog& loaded,
                                                    std::string host_id);
CatalogSaveResult remove_project_job(const std::optional<std::filesystem::path>& config_dir,
                                     const projects::LoadedCatalog& loaded, std::string project_id);

}  // namespace velbrin::handlers
