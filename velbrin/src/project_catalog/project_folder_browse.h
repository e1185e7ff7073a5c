#pragma once

// The project editor's folder browser for WSL and SSH projects: where a project's folders are
// listed, and the blocking job that lists one folder there.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "project_catalog/messages.h"
#include "projects/catalog.h"
#include "runtime/app_message.h"
#include "runtime/outcome.h"
#include "runtime/task.h"
#include "sftp_browse/sftp_session.h"
#include "ssh_config/ssh_config_aliases.h"

namespace velbrin::project_catalog {

namespace browse_target {
struct Wsl {
  std::string distribution;
  friend bool operator==(const Wsl&, const Wsl&) = default;
};
struct Ssh {
  projects::CatalogHost host;
  friend bool operator==(const Ssh&, const Ssh&) = default;
};
}  // namespace browse_target
using FolderBrowseTarget = std::variant<browse_target::Wsl, browse_target::Ssh>;

// The place a project target's folders are listed at; the failure is shown in the editor.
runtime::Outcome<FolderBrowseTarget> resolve_folder_browse_target(
    const std::vector<projects::CatalogHost>& hosts, const projects::CatalogTarget& target);

// An alias host is reached as the configuration says (`alias_browse_target`), the host's own port
// winning over the configuration's.
sftp_browse::SshBrowseTarget ssh_browse_target(const projects::CatalogHost& host,
                                               const std::vector<ssh_config::SshConfigAlias>& aliases);

// Lists the folder's subfolders, answering with the request id it was started with. An SSH
// host's aliases come from `ssh_aliases`, the configuration as this browsing session read it.
ProjectFolderListed project_folder_listing_job(const FolderBrowseTarget& target, const std::string& directory,
                                               std::uint64_t request,
                                               ssh_config::SshConfigReadOnce& ssh_aliases);
// Runs the listing on the blocking pool; a failed job is the listing's error for `request`.
runtime::Task project_folder_listing_task(std::uint64_t request, std::function<ProjectFolderListed()> list);

}  // namespace velbrin::project_catalog
