/*
 * Turns a project's WSL or SSH target into a place to list folders, lists one folder there and
 * packs the answer as a message for the editor. Resolving the target comes first and can fail at
 * once; the listing itself blocks, so it is run through the task. Success, a remote error and a
 * failed job all come back as a ProjectFolderListed with the request id.
 */
#include "project_catalog/project_folder_browse.h"

#include <algorithm>

#include "base/overloaded.h"
#include "project_catalog/messages.h"
#include "remote_hosts/remote_folder_listing.h"
#include "ssh_config/alias_target.h"

namespace velbrin::project_catalog {
namespace {

// The path comes from the result, not from the directory that was asked for, so the two may
// differ. An error is turned into text here.
runtime::Outcome<ProjectFolderListing> listing_outcome(remote_hosts::RemoteFolderResult result) {
  if (!result) return fail(remote_browse::remote_browse_error_text(result.error()));
  return ProjectFolderListing{std::move(result->path), std::move(result->folders)};
}

}  // namespace

runtime::Outcome<FolderBrowseTarget> resolve_folder_browse_target(
    const std::vector<projects::CatalogHost>& hosts, const projects::CatalogTarget& target) {
  if (const auto* wsl = std::get_if<projects::catalog_target::Wsl>(&target))
    return FolderBrowseTarget{browse_target::Wsl{wsl->distro}};
  if (const auto* ssh = std::get_if<projects::catalog_target::Ssh>(&target)) {
    // The project stores only the host's id, so the host may have been deleted since. A match is
    // copied into the target, which then no longer depends on the catalog's list.
    const auto host = std::ranges::find(hosts, ssh->host_id, &projects::CatalogHost::id);
    if (host == hosts.end()) return fail(std::string("SSH host no longer exists"));
    return FolderBrowseTarget{browse_target::Ssh{*host}};
  }
  return fail(std::string("Local projects use the native folder picker"));
}

sftp_browse::SshBrowseTarget ssh_browse_target(const projects::CatalogHost& host,
                                               const std::vector<ssh_config::SshConfigAlias>& aliases) {
  return std::visit(
      Overloaded{[](const projects::connection::Direct& direct) {
                   return sftp_browse::SshBrowseTarget{direct.hostname, direct.user,
                                                       direct.port.value_or(sftp_browse::kDefaultSshPort)};
                 },
                 [&](const projects::connection::Alias& alias) {
                   // An alias that the configuration does not list is still tried, as an entry
                   // with nothing but its name, rather than refused here.
                   const auto entry =
                       std::ranges::find(aliases, alias.ssh_alias, &ssh_config::SshConfigAlias::name);
                   return ssh_config::alias_browse_target(
                       entry == aliases.end() ? ssh_config::SshConfigAlias{.name = alias.ssh_alias} : *entry,
                       alias.port);
                 }},
      host.connection);
}

ProjectFolderListed project_folder_listing_job(const FolderBrowseTarget& target, const std::string& directory,
                                               std::uint64_t request,
                                               ssh_config::SshConfigReadOnce& ssh_aliases) {
  // The aliases are asked for in the SSH branch only, so a WSL listing never touches the SSH
  // configuration.
  remote_hosts::RemoteFolderResult result = std::visit(
      Overloaded{[&](const browse_target::Wsl& wsl) {
                   return remote_hosts::list_wsl_distribution_folder(wsl.distribution, directory);
                 },
                 [&](const browse_target::Ssh& ssh) {
                   // No password: the editor browses with the user's keys only.
                   return remote_hosts::list_ssh_host_folder(
                       ssh_browse_target(ssh.host, ssh_aliases.aliases()), relay::SecretText{}, directory);
                 }},
      target);
  return ProjectFolderListed{listing_outcome(std::move(result)), request};
}

// The callable runs after this function has returned, so whatever it refers to must live until the
// job ends. The id is captured separately because a failed job leaves no result to take it from.
runtime::Task project_folder_listing_task(std::uint64_t request, std::function<ProjectFolderListed()> list) {
  return runtime::job_task(
      [list = std::move(list)] { return runtime::AppMessage(list()); },
      [request](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(ProjectFolderListed{fail(runtime::join_failure_text(failure)), request});
      });
}

}  // namespace velbrin::project_catalog
