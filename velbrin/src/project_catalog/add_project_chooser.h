#pragma once

// The "Choose a target" list that starts adding a project: this computer, the WSL distributions
// (listed each time it opens) and the catalog's SSH hosts.

#include <string>
#include <vector>

#include "catalog_state/state.h"
#include "runtime/task.h"

namespace velbrin::project_catalog {

// Closes both editors and opens the chooser while the distributions are listed.
runtime::Task open_add_project_chooser(catalog_state::ProjectCatalogState& catalog);
// A list that arrives after the chooser closed is dropped.
void take_chooser_distributions(catalog_state::ProjectCatalogState& catalog, std::vector<std::string> names);

}  // namespace velbrin::project_catalog
