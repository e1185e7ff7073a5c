#pragma once

// One folder of a remote place: an SSH host over SFTP or a WSL distribution through wsl.exe.
// Blocking; run these in a blocking job. "~" names the home folder of the place.

#include <string>

#include "base/expected.h"
#include "relay/secure_memory.h"
#include "remote_browse/remote_browse_error.h"
#include "sftp_browse/sftp_browse_ops.h"

namespace velbrin::remote_hosts {

using RemoteFolderResult = expected<sftp_browse::RemoteFolderListing, remote_browse::RemoteBrowseError>;

// The subfolders of `path` on the host, "~" expanded to the login's home folder. The password
// (empty: keys only) is offered when the keys are refused; every copy of it is wiped on return.
RemoteFolderResult list_ssh_host_folder(const sftp_browse::SshBrowseTarget& target,
                                        const relay::SecretText& password, const std::string& path);

// The subfolders of `path` inside the distribution; the listing keeps the path as given.
RemoteFolderResult list_wsl_distribution_folder(const std::string& distribution, const std::string& path);

}  // namespace velbrin::remote_hosts
