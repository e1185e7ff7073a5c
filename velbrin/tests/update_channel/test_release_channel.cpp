// The release channel of the test-only build of the program: the update journeys name their
// loopback release server and their own key in its environment. Shipped programs link the
// build's channel instead and read nothing from the environment.

#include <cstdlib>

#include "release_channel/release_channel.h"

namespace velbrin::release_channel {

ReleaseChannel release_channel() {
  const char* endpoint = std::getenv("VELBRIN_TEST_RELEASE_ENDPOINT");
  const char* key = std::getenv("VELBRIN_TEST_RELEASE_PUBLIC_KEY");
  return {endpoint ? endpoint : "", key ? key : ""};
}

}  // namespace velbrin::release_channel
