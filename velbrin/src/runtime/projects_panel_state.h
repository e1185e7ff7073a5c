#pragma once

// A window's Projects panel: its search field and the catalog as that search shows it.

#include <optional>
#include <string>

#include "projects/project_groups.h"

namespace velbrin::runtime {

struct ProjectsPanelState {
  bool search_visible = false;
  std::string search_text;
  projects::ProjectGroups project_list;
  std::optional<std::string> agent_menu;  // the project whose row shows its agent chooser
};

}  // namespace velbrin::runtime
