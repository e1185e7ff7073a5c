#pragma once

// Small helpers other parts of the program call: path comparison and the update client's rewind
// failure text.

#include <string>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::manager {

// True when the paths differ component by component: "\\" and "/" both separate, repeated and
// trailing separators make no component, names compare exactly.
bool paths_differ(std::string_view a, std::string_view b);

// "Failed to rewind prepared update: " and the failure's text.
std::string rewind_error_text(const IoError& error);

}  // namespace velbrin::manager
