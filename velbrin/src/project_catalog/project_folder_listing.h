#pragma once

// The project editor's listing of a WSL or SSH folder.

#include <string>
#include <vector>

namespace velbrin::project_catalog {

struct ProjectFolderListing {
  std::string path;
  std::vector<std::string> names;
  friend bool operator==(const ProjectFolderListing&, const ProjectFolderListing&) = default;
};

}  // namespace velbrin::project_catalog
