#pragma once

// The Live Share relay address from the settings' broker URL.

#include <optional>
#include <string>

#include "app_boot/boot_records.h"

namespace velbrin::app_boot {

// None without a broker URL; otherwise the trimmed text parsed under the transport policy, or
// "Live Share server URL is invalid: <reason>" when it is refused.
std::optional<app::RelayUrl> relay_url_from_settings(const std::optional<std::string>& broker_url,
                                                     bool allow_insecure_loopback);

}  // namespace velbrin::app_boot
