#pragma once

// What the Codex installed on this machine knows, read from its models cache when a launch form
// opens, so that its model and effort menus offer what that Codex accepts.

#include "agent_usage/codex_config.h"

namespace velbrin::agents {

agent_usage::CodexCatalogue local_codex_catalogue();

}  // namespace velbrin::agents
