/*
 * Lists one folder over SSH or inside WSL and brings both outcomes to the same result type. Each
 * call builds its own browser or command runner, so calls share no state here.
 */
#include "remote_hosts/remote_folder_listing.h"

#include "os/command_runner.h"
#include "wsl/wsl_folder.h"

namespace velbrin::remote_hosts {

RemoteFolderResult list_ssh_host_folder(const sftp_browse::SshBrowseTarget& target,
                                        const relay::SecretText& password, const std::string& path) {
  sftp_browse::SshBrowser browser{.target = target};
  // An empty password leaves the optional unset rather than holding an empty string.
  if (!password.empty()) browser.password.emplace(password.view());
  // Held in a local so that the wipe follows the browser's last use. The wipe covers the capacity,
  // since old bytes can lie beyond the string's current size.
  RemoteFolderResult result = sftp_browse::run_ssh_blocking(browser, path);
  // Kept when the server refused it; this browser ends here.
  if (browser.password) relay::wipe_memory(browser.password->data(), browser.password->capacity());
  return result;
}

RemoteFolderResult list_wsl_distribution_folder(const std::string& distribution, const std::string& path) {
  os::SystemCommandRunner runner;
  auto names = wsl::list_wsl_folder(distribution, path, runner);
  if (!names) return fail(std::move(names.error()));
  return sftp_browse::RemoteFolderListing{path, std::move(*names)};
}

}  // namespace velbrin::remote_hosts
