#pragma once

// The project dialogs' mappers: the project editor's and the SSH host editor's fields, the location
// picker's SSH sign-in fields, and the agent chip of a project row.

#include <cstdint>
#include <string>

#include "runtime/input_mappers.h"
#include "session/agent_kind.h"

namespace velbrin::project_catalog {

// The project editor's name (false) or directory (true).
runtime::TextMapper project_field_message(bool directory);
// A field of the SSH host editor (0 is the display name).
runtime::TextMapper ssh_host_field_message(std::uint8_t field);
// The location picker's SSH user name (1) or password (3).
runtime::TextMapper location_field_message(std::uint8_t field);

// One agent chip of a project row.
runtime::AppMessage agent_launch_chip_message(const std::string& project, session::AgentKind agent);

}  // namespace velbrin::project_catalog
