#pragma once

// projects.toml as an editor opens on it: the catalog and the exact text it was
// read from, which a later save checks the file against.

#include <filesystem>
#include <optional>
#include <string>

#include "projects/catalog_store.h"
#include "runtime/outcome.h"

namespace velbrin::project_catalog {

struct CatalogSnapshot {
  projects::LoadedCatalog loaded;
  // Why the file's text is no catalog (it then holds no projects): the editor
  // says so, and a save from it is refused the same way, leaving the file as it
  // is.
  std::optional<std::string> problem;
};

// The failure (no configuration folder, a file that cannot be read) is the
// sentence shown as the status notice.
runtime::Outcome<CatalogSnapshot> read_catalog_snapshot(
    const std::optional<std::filesystem::path>& config_dir);

}  // namespace velbrin::project_catalog
