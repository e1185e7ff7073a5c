#pragma once

// The helper's answers to the session list requests, from the agents' session stores under the
// user's home folder.

#include <optional>
#include <string>

#include "helper_wire/wire_records.h"

namespace velbrin::helper_program {

// $HOME, else ".".
std::string helper_home();

// Sessions, or an error answer carrying the reader's text.
helper_wire::Response list_agent_sessions(helper_wire::AgentTool tool, const std::string& home,
                                          const std::string& project_path);

}  // namespace velbrin::helper_program
