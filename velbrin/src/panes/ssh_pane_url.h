#pragma once

// A web address printed in a pane whose program runs on an SSH host names that host when it
// says "localhost": the address opened here points at the host instead (its configuration
// alias resolved to its HostName), so a server the program started there can be reached.

#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_opener.h"
#include "runtime/task.h"
#include "ssh_config/ssh_config_aliases.h"

namespace velbrin::panes {

// The host of `destination` ("user@host" or an alias) as an address names it.
std::string ssh_destination_host(std::string_view destination,
                                 const std::vector<ssh_config::SshConfigAlias>& aliases);

// Opens `url` with loopback hosts pointed at the destination's host; the SSH configuration is
// read on the blocking pool. OpenResult with the address opened, or with it as the failure.
runtime::Task open_ssh_pane_url(std::string url, std::string destination, desktop::DesktopOpener* desktop);

}  // namespace velbrin::panes
