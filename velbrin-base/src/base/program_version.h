#pragma once

#include <string_view>

namespace velbrin {

// The release this build is: shown to the user, sent to peers in hellos and server information.
inline constexpr std::string_view kProgramVersion = "0.1.10";

}  // namespace velbrin
