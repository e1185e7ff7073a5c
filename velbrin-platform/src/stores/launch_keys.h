#pragma once

// The keys under which launch_config.json remembers the preset last launched for a launcher row:
// a catalog project by its id, or a folder at its location. Texts go in unescaped.

#include <string>
#include <string_view>

#include "projects/project_target.h"
#include "stores/launch_config.h"

namespace velbrin::stores {

// "proj-id|<id>|<agent>".
std::string project_launch_key(std::string_view project_id, AgentKind agent);
// "proj|<name>|<agent>": the key of earlier versions, which named projects by their names.
std::string legacy_project_launch_key(std::string_view project_name, AgentKind agent);
// "loc|<target>|<path>|<agent>" with the target "local", "wsl:<distro>", "ssh:<host>" or
// "ssh:<host>:<port>"; an SSH user does not enter the key.
std::string folder_launch_key(const projects::ProjectTarget& target, std::string_view path, AgentKind agent);

}  // namespace velbrin::stores
