#pragma once

// Small checks on command-line values.

#include <string_view>

namespace velbrin::cli {

// An absolute platform path (a leading root separator on this system).
bool is_absolute_path(std::string_view path);

}  // namespace velbrin::cli
