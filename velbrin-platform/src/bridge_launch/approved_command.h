#pragma once

// The exact approved command a user types for a desktop executor, split into its arguments.
// Quotes group, nothing escapes.

#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::bridge_launch {

expected<std::vector<std::string>, std::string> parse_approved_command(std::string_view text);

}  // namespace velbrin::bridge_launch
