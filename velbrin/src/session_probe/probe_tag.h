#pragma once

#include <string_view>

namespace velbrin::session_probe {

// The tag of the probe's lines on standard error.
inline constexpr std::string_view kProbeTag = "manager-probe";

}  // namespace velbrin::session_probe
