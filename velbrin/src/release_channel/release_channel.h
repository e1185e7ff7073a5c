#pragma once

// The release channel this program updates from. Its address template and public key are build
// settings (release_constants.h); a build without them has no online updates.

#include <string>

namespace velbrin::release_channel {

struct ReleaseChannel {
  std::string endpoint_template;
  std::string public_key;
};

// The build's channel; linked in from its own library, so only this one definition exists in a
// shipped program.
ReleaseChannel release_channel();

}  // namespace velbrin::release_channel
