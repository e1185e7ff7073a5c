#pragma once

// The release channel this program updates from. Its address template and public key are build
// settings (release_constants.h); a build without them has no online updates.

#include <string>
#include <string_view>

namespace velbrin::app {

struct ReleaseChannel {
  std::string endpoint_template;
  std::string public_key;
};

// The build's channel; linked in from its own library, so only this one definition exists in a
// shipped program.
ReleaseChannel release_channel();

// Configured only when both are non-empty after trimming white space.
bool update_client_configured(std::string_view endpoint_template, std::string_view public_key);
bool update_client_configured();

}  // namespace velbrin::app
