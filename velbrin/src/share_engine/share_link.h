#pragma once

// The link the application copies for a running room: a browser link for a wss broker, the
// invite text itself for a loopback ws broker.

#include <string>
#include <string_view>

#include "base/expected.h"
#include "relay/secure_memory.h"
#include "share_state/state.h"

namespace velbrin::share_engine {

// The host of the web page that opens browser links; the join dialog reads links back against it.
inline constexpr std::string_view kShareWebHost = "share.velbrin.dev";

expected<relay::SecretText, std::string> build_share_browser_link(
    const share_state::SharedSharingState& state);

// What that link is called where it is offered or copied: "invite" once the room's invite names
// a broker that gives no browser link, else "browser link".
std::string_view share_link_word(const share_state::SharedSharingState& state);

// application/x-www-form-urlencoded serialization of one value.
relay::SecretText form_urlencode(std::string_view text);

}  // namespace velbrin::share_engine
