#pragma once

// Finding a project's Claude Code transcript folder on a remote host from a shell script.

#include <string>
#include <string_view>

namespace velbrin::remote {

// Shell text that sets the variable `name` to the project's folder under the remote
// ~/.claude/projects: the folder with the current name, else the one with the older name when
// only that one is there; for a name Claude Code cuts, the folder with the cut prefix whose
// transcripts were recorded in working_dir. Ends with ";".
std::string claude_project_folder_assignment(std::string_view working_dir, std::string_view name);

}  // namespace velbrin::remote
