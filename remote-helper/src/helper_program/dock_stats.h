#pragma once

// The live status of one agent session: git facts of the project folder, and what the agents'
// session store readers give.

#include <string>

#include "helper_wire/helper_request.h"

namespace velbrin::helper_program {

helper_wire::DockStatsWire dock_stats(const helper_wire::request::DockStats& request,
                                      const std::string& home);

}  // namespace velbrin::helper_program
