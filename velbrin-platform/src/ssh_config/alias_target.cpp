#include "ssh_config/alias_target.h"

namespace velbrin::ssh_config {

sftp_browse::SshBrowseTarget alias_browse_target(const SshConfigAlias& alias,
                                                 std::optional<std::uint16_t> port) {
  return {alias.host_name.value_or(alias.name), alias.user.value_or(""),
          port.value_or(alias.port.value_or(sftp_browse::kDefaultSshPort))};
}

}  // namespace velbrin::ssh_config
