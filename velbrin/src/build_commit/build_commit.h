#pragma once

// The commit the program was built from, read from the source checkout at each build.

#include <string_view>

namespace velbrin::build_commit {

// Its short hash; empty when the build was made outside a git checkout.
std::string_view build_commit();

}  // namespace velbrin::build_commit
