#include "pane_table/pane_project.h"

#include <algorithm>

#include "projects/project_groups.h"

namespace velbrin::pane_table {

std::optional<std::string> catalog_project_id(const projects::ProjectCatalog& catalog,
                                              const PaneProject& project) {
  const auto entries = projects::index_catalog(catalog);
  if (!entries) return std::nullopt;
  const auto found = std::ranges::find_if(*entries, [&](const projects::CatalogProjectEntry& entry) {
    return entry.name == project.name && entry.path == project.path && entry.target == project.target;
  });
  if (found == entries->end()) return std::nullopt;
  return found->id;
}

}  // namespace velbrin::pane_table
