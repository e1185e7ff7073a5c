#pragma once

// The self-update client's build constants. This build ships without a release channel, so
// both are empty and online updates are unavailable.

#include <string_view>

namespace velbrin::app {

inline constexpr std::string_view kReleaseEndpointTemplate = "";
inline constexpr std::string_view kReleasePublicKey = "";

// Configured only when both are non-empty after trimming white space.
bool update_client_configured(std::string_view endpoint_template, std::string_view public_key);
bool update_client_configured();

}  // namespace velbrin::app
