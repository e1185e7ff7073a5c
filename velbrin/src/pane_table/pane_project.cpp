#include "pane_table/pane_project.h"

#include <algorithm>

#include "projects/project_groups.h"

namespace velbrin::pane_table {

bool project_in_catalog(const projects::ProjectCatalog& catalog, const PaneProject& project) {
  const auto entries = projects::index_catalog(catalog);
  if (!entries) return false;
  return std::ranges::any_of(*entries, [&](const projects::CatalogProjectEntry& entry) {
    return entry.name == project.name && entry.path == project.path && entry.target == project.target;
  });
}

}  // namespace velbrin::pane_table
