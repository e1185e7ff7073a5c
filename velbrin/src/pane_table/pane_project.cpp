/*
 * Finds a pane's project in the catalog again by comparing everything the pane kept of it.
 */
#include "pane_table/pane_project.h"

#include <algorithm>

namespace velbrin::pane_table {

std::optional<std::string> catalog_project_id(const std::vector<projects::CatalogProjectEntry>& catalog,
                                              const PaneProject& project) {
  // One differing field is a miss: a project moved from /a to /b no longer matches a pane started
  // in /a.
  const auto found = std::ranges::find_if(catalog, [&](const projects::CatalogProjectEntry& entry) {
    return entry.name == project.name && entry.path == project.path && entry.target == project.target;
  });
  if (found == catalog.end()) return std::nullopt;
  return found->id;
}

}  // namespace velbrin::pane_table
