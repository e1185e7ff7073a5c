#pragma once

// The Codex part of a dock_stats answer: the session's rollout (by id, or the newest one of the
// project started since the launch), its token use, thread name, task, last action, model and
// effort, with Codex's own configuration where the rollout says nothing.

#include <filesystem>
#include <map>
#include <string>

#include "helper_wire/wire_records.h"

namespace velbrin::helper_program {

void add_codex_dock_stats(const std::filesystem::path& codex_home, const std::string& project_path,
                          const std::string& session_id, const std::map<std::string, std::string>& params,
                          helper_wire::DockStatsWire& stats);

}  // namespace velbrin::helper_program
