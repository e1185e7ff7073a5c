#pragma once

// The "Choose a target" list that starts adding a project: this computer, the WSL distributions
// (listed each time it opens) and the catalog's SSH hosts.

#include <string>
#include <vector>

#include "app_runtime/task.h"
#include "project_catalog/state.h"

namespace velbrin::handlers {

// Closes both editors and opens the chooser while the distributions are listed.
app::Task open_add_project_chooser(app::ProjectCatalogState& catalog);
// A list that arrives after the chooser closed is dropped.
void take_chooser_distributions(app::ProjectCatalogState& catalog, std::vector<std::string> names);

}  // namespace velbrin::handlers
