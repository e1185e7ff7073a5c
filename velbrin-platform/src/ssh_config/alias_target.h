#pragma once

// Where an alias of the user's SSH configuration is reached, for browsing its folders.

#include <cstdint>
#include <optional>

#include "sftp_browse/sftp_session.h"
#include "ssh_config/ssh_config_aliases.h"

namespace velbrin::ssh_config {

// At its HostName (the alias itself without one) as its User (blank: the local user name); at
// `port` when one is given, else at its Port, else at the default SSH port.
sftp_browse::SshBrowseTarget alias_browse_target(const SshConfigAlias& alias,
                                                 std::optional<std::uint16_t> port = std::nullopt);

}  // namespace velbrin::ssh_config
