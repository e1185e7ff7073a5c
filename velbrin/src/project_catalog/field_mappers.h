#pragma once

// The project dialogs' mappers: the project editor's and the SSH host editor's fields, the location
// picker's SSH sign-in fields, and the agent chip of a project row.

#include <cstdint>
#include <string>

#include "app_runtime/input_mappers.h"
#include "session/agent_kind.h"

namespace velbrin::view {

// The project editor's name (false) or directory (true).
TextMapper project_field_message(bool directory);
// A field of the SSH host editor (0 is the display name).
TextMapper ssh_host_field_message(std::uint8_t field);
// The location picker's SSH user name (1) or password (3).
TextMapper location_field_message(std::uint8_t field);

// One agent chip of a project row.
app::AppMessage agent_launch_chip_message(const std::string& project, app::AgentKind agent);

}  // namespace velbrin::view
