#pragma once

// The live status of one agent session: git facts of the project folder, and what the agents'
// session store readers give.

#include <optional>
#include <string>

#include "helper_wire/helper_request.h"

namespace velbrin::helper_program {

// `codex_home_variable` is CODEX_HOME as the helper found it.
helper_wire::DockStatsWire dock_stats(const helper_wire::request::DockStats& request, const std::string& home,
                                      const std::optional<std::string>& codex_home_variable);

}  // namespace velbrin::helper_program
