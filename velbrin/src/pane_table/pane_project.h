#pragma once

// The project a pane's agent was started in: its name, its working folder on the target's
// machine and the target. A catalog project can be renamed, moved or dropped while the pane runs,
// so the pane keeps what it was started with.

#include <optional>
#include <string>

#include <vector>

#include "projects/project_groups.h"
#include "projects/project_target.h"

namespace velbrin::pane_table {

struct PaneProject {
  std::string name;
  std::string path;
  projects::ProjectTarget target;
  friend bool operator==(const PaneProject&, const PaneProject&) = default;
};

// The identifier of the first catalog project of the same name, folder and target.
std::optional<std::string> catalog_project_id(const std::vector<projects::CatalogProjectEntry>& catalog,
                                              const PaneProject& project);

}  // namespace velbrin::pane_table
