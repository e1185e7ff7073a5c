#pragma once

// Whether this program can update online: only with both build settings of its release channel.

#include <string_view>

namespace velbrin::self_update {

// Configured only when both are non-empty after trimming white space.
bool update_client_configured(std::string_view endpoint_template, std::string_view public_key);
// The same for the build's own channel.
bool update_client_configured();

}  // namespace velbrin::self_update
