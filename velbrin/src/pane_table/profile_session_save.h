#pragma once

// A closing profile pane hands the agent session its reader captured to the profile's session
// state file, so the profile's next launch resumes it.

#include <filesystem>
#include <optional>

#include "pane_table/pane_table.h"

namespace velbrin::pane_table {

// Nothing for a pane not started from a profile or one that captured no session id.
void save_profile_session(const std::optional<std::filesystem::path>& store, const PaneSession& pane);

}  // namespace velbrin::pane_table
