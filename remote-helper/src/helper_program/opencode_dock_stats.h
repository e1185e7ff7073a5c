#pragma once

// The OpenCode part of a dock_stats answer: the project's session in OpenCode's database (by the
// pane's title, its known id, or the first one started since the launch) with its token use,
// model, effort, title, task and last action.

#include <map>
#include <string>

#include "helper_wire/wire_records.h"
#include "project_view/opencode/opencode_store.h"

namespace velbrin::helper_program {

void add_opencode_dock_stats(const project_view::OpenCodePaths& paths, const std::string& project_path,
                             const std::string& session_id, const std::map<std::string, std::string>& params,
                             helper_wire::DockStatsWire& stats);

}  // namespace velbrin::helper_program
