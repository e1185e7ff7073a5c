#pragma once

// The blocking jobs that write one change of the project catalog to projects.toml in the
// configuration folder. Each starts from the catalog (and file text) an editor loaded, so a file
// changed since then is refused; on any failure the file stays as it was and the text says why.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "projects/catalog_store.h"
#include "runtime/outcome.h"
#include "runtime/task_future.h"

namespace velbrin::project_catalog {

using CatalogSaveResult = runtime::Outcome<projects::ProjectCatalog>;

inline constexpr std::string_view kNoConfigFolder = "Could not locate config directory";

CatalogSaveResult save_catalog_edit_job(const std::optional<std::filesystem::path>& config_dir,
                                        const projects::LoadedCatalog& loaded, projects::CatalogEdit edit);
// Removes the host together with the projects that use it.
CatalogSaveResult remove_ssh_host_with_projects_job(const std::optional<std::filesystem::path>& config_dir,
                                                    const projects::LoadedCatalog& loaded,
                                                    std::string host_id);
CatalogSaveResult remove_project_job(const std::optional<std::filesystem::path>& config_dir,
                                     const projects::LoadedCatalog& loaded, std::string project_id);

// Runs one catalog write on the blocking pool and answers with `Written`; a failed job is the
// write's error, so the editor leaves its saving state.
template <class Written>
runtime::Task catalog_write_task(std::function<CatalogSaveResult()> write) {
  return runtime::task_from_job<CatalogSaveResult>(
      std::move(write), [](runtime::JobOutcome<CatalogSaveResult> outcome) {
        return runtime::AppMessage(Written{runtime::outcome_or_failure_text(std::move(outcome), "")});
      });
}

}  // namespace velbrin::project_catalog
