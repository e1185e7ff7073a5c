#include "release_channel/release_constants.h"
#include "self_update/release_channel.h"

namespace velbrin::app {

ReleaseChannel release_channel() {
  return {std::string(kReleaseEndpointTemplate), std::string(kReleasePublicKey)};
}

}  // namespace velbrin::app
