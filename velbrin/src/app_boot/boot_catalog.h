#pragma once

// The project catalog at boot: the first projects.toml candidate that loads and validates.

#include <filesystem>
#include <optional>
#include <vector>

#include "app/boot_records.h"
#include "projects/catalog.h"

namespace velbrin::app_boot {

struct BootCatalog {
  projects::ProjectCatalog catalog;
  std::optional<std::filesystem::path> path;  // none when no candidate loaded
  friend bool operator==(const BootCatalog&, const BootCatalog&) = default;
};

// Skips candidates where nothing exists; a candidate that fails to load or validate costs one
// "failed to parse" line. Without a loaded candidate: one line and the empty catalog.
BootCatalog load_boot_catalog(const std::vector<std::filesystem::path>& candidates);

// Each catalog project without its identifier, in catalog order.
std::vector<app::ProjectEntry> project_entries(const projects::ProjectCatalog& catalog);

}  // namespace velbrin::app_boot
