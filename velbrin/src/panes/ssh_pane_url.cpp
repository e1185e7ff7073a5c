/*
 * Resolves the host behind an SSH destination and opens a pane's loopback address against it. The
 * job owns its copies of both texts, but holds the opener as a plain pointer that must outlive it.
 */
#include "panes/ssh_pane_url.h"

#include "panes/file_open_messages.h"
#include "pathlink/link_target.h"
#include "textutil/user_at_host.h"

namespace velbrin::panes {

std::string ssh_destination_host(std::string_view destination,
                                 const std::vector<ssh_config::SshConfigAlias>& aliases) {
  const std::string_view host = textutil::split_user_at_host(destination).host;
  for (const auto& alias : aliases) {
    // The comparison is exact and the first match with a HostName wins; a matching alias without
    // one is passed over, and a later entry may still supply it.
    if (alias.name == host && alias.host_name) return *alias.host_name;
  }
  return std::string(host);
}

runtime::Task open_ssh_pane_url(std::string url, std::string destination, desktop::DesktopOpener* desktop) {
  return runtime::job_task(
      [url = std::move(url), destination = std::move(destination), desktop]() -> runtime::AppMessage {
        const std::string opened = pathlink::rewrite_loopback_url(
            url, ssh_destination_host(destination, ssh_config::read_ssh_config_aliases()));
        // Without an opener the result is a failure that carries the rewritten address, just as
        // when opening it fails.
        if (desktop != nullptr && desktop->open_url(opened)) return OpenResult{opened};
        return OpenResult{fail(opened)};
      },
      [](const runtime::JoinFailure& failure) -> runtime::AppMessage {
        return OpenResult{fail(runtime::join_failure_text(failure))};
      });
}

}  // namespace velbrin::panes
