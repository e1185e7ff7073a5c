#pragma once

// The project catalog at boot: the first projects.toml candidate that loads and validates.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_boot/boot_records.h"
#include "projects/catalog.h"
#include "projects/project_groups.h"

namespace velbrin::app_boot {

struct BootCatalog {
  projects::ProjectCatalog catalog;
  std::optional<std::filesystem::path> path;  // none when no candidate loaded
  // Why none loaded (the file and what its reader said), for the status bar and the Projects
  // panel; none when one did or none exists.
  std::optional<std::string> problem;
  friend bool operator==(const BootCatalog&, const BootCatalog&) = default;
};

// Skips candidates where nothing exists; a candidate that fails to load or validate costs one
// "failed to parse" line. Without a loaded candidate: one line and the empty catalog, with the
// first failure as the problem.
BootCatalog load_boot_catalog(const std::vector<std::filesystem::path>& candidates);

// Name-keyed records of the recent-launch and launch-config stores move to project identifiers;
// each store is written only when something changed.
void reconcile_catalog_stores(const std::optional<std::filesystem::path>& recent_launch_store,
                              const std::optional<std::filesystem::path>& launch_config_store,
                              const projects::ProjectCatalog& catalog);

// The catalog's index, in catalog order; empty for a catalog that does not hold together.
std::vector<projects::CatalogProjectEntry> project_entries(const projects::ProjectCatalog& catalog);

}  // namespace velbrin::app_boot
