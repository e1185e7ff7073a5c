#pragma once

// Reading what a user pastes into the join dialog: an invite, or a browser link carrying one.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "relay/invite.h"

namespace velbrin::share_engine {

inline constexpr std::size_t kMaxInviteInputBytes = 24832;

// `text` is already trimmed. A ws:// loopback broker is accepted only in a pasted invite, and
// only when `allow_insecure_loopback` is set; never inside a browser link.
expected<relay::Invite, std::string> read_invite_input(std::string_view text, bool allow_insecure_loopback);

}  // namespace velbrin::share_engine
