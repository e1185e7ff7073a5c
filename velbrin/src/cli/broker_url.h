#pragma once

// The relay broker address check shared by the command line and invites.

#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::cli {

inline constexpr std::string_view kBrokerUrlPolicyError = "broker URL violates the transport policy";
inline constexpr std::string_view kBrokerUrlInvalidError = "invite contains an invalid broker URL";

// An absolute URL with a host and no user, password or fragment; "wss", or "ws" only when
// loopback is allowed and the host is localhost or a loopback address. Returns the URL text.
expected<std::string, std::string> parse_broker_url(std::string_view text, bool allow_loopback);

}  // namespace velbrin::cli
