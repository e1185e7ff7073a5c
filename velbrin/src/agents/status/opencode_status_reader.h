#pragma once

// The OpenCode status job of the dock: OpenCode's files placed once per poll from the
// environment, then each watched pane's session read from OpenCode's database.

#include <vector>

#include "agents/status/opencode_sessions_stream.h"
#include "project_view/opencode/opencode_store.h"

namespace velbrin::agents {

std::optional<project_view::OpenCodeSessionStatus> load_opencode_target(
    const project_view::OpenCodePaths& paths, const OpenCodeTarget& target);

OpenCodeStatuses<project_view::OpenCodeSessionStatus> read_opencode_statuses(
    std::vector<OpenCodeTarget> targets);

}  // namespace velbrin::agents
