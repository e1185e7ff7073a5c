#pragma once

// The extra environment of an agent launch as the user types it: one NAME=VALUE per line.

#include <string>
#include <string_view>

#include "agent_launch/launch_command.h"

namespace velbrin::agent_launch {

// Each line trimmed of white space; blank lines, lines without "=" and lines whose name (the
// trimmed text before the first "=") is empty are skipped. The value is the trimmed rest, without
// one pair of matching surrounding quotes (' or ") when it is at least two characters long. No
// comments, no escapes: "#A=1" names "#A".
EnvPairs parse_env_lines(std::string_view text);

// NAME=VALUE per pair, joined by line feeds, without a trailing one.
std::string format_env_lines(const EnvPairs& pairs);

}  // namespace velbrin::agent_launch
