// Invite reader: an accepted invite builds back to a text that reads to the same invite.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "relay/invite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velbrin::relay;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool loopback : {false, true}) {
    auto invite = parse_invite(text, loopback);
    if (!invite) continue;
    const SecretText built = build_invite(*invite);
    auto again = parse_invite(built.view(), loopback);
    if (!again || !(*again == *invite)) std::abort();
  }
  (void)parse_broker_url(text, true);
  return 0;
}
