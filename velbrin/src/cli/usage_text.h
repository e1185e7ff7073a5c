#pragma once

// What `velbrin --help` prints: the run modes and their options, one mode a paragraph; a mode with
// arguments shows them as its usage error does.

#include <string>

namespace velbrin::cli {

std::string usage_text();

}  // namespace velbrin::cli
