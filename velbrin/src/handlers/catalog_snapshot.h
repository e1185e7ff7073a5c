#pragma once

// projects.toml as an editor opens on it: the catalog and the exact text it was read from, which
// a later save checks the file against.

#include <filesystem>
#include <optional>

#include "app/outcome.h"
#include "projects/catalog_store.h"

namespace velbrin::handlers {

// The failure is the sentence shown as the status notice.
app::Outcome<projects::LoadedCatalog> read_catalog_snapshot(
    const std::optional<std::filesystem::path>& config_dir);

}  // namespace velbrin::handlers
