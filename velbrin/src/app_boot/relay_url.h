#pragma once

// The Live Share relay address from the settings' broker URL.

#include <optional>
#include <string>
#include <string_view>

#include "app_boot/boot_records.h"
#include "base/expected.h"
#include "relay/invite.h"

namespace velbrin::app_boot {

// The trimmed text parsed under the transport policy, or "Live Share server URL is invalid:
// <reason>" when it is refused; a plain address of this machine, refused only because plain
// loopback brokers are not allowed, also names the setting that allows it.
expected<relay::BrokerUrl, std::string> read_broker_url(std::string_view text, bool allow_insecure_loopback);

// None without a broker URL; otherwise what `read_broker_url` makes of it.
std::optional<RelayUrl> relay_url_from_settings(const std::optional<std::string>& broker_url,
                                                bool allow_insecure_loopback);

}  // namespace velbrin::app_boot
