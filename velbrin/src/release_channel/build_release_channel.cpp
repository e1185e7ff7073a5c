/*
 * Copies the build's two channel constants into strings that the caller owns.
 */
#include "release_channel/release_channel.h"
#include "release_channel/release_constants.h"

namespace velbrin::release_channel {

ReleaseChannel release_channel() {
  return {std::string(kReleaseEndpointTemplate), std::string(kReleasePublicKey)};
}

}  // namespace velbrin::release_channel
