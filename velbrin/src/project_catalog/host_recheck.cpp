#include "project_catalog/host_recheck.h"

#include <algorithm>

#include "project_catalog/sidebar.h"
#include "project_catalog/ssh_host_test_job.h"
#include "runtime/app_message.h"

namespace velbrin::project_catalog {
namespace {

using catalog_state::HostConnectionState;

runtime::Task recheck_task(projects::CatalogHost host) {
  SshHostRechecked failed{host, {}, static_cast<std::uint8_t>(HostConnectionState::Unreachable)};
  return runtime::job_task(
      [host = std::move(host)]() mutable {
        SshHostTestFinished finished = ssh_host_test_job(host, 0);
        return runtime::AppMessage(
            SshHostRechecked{std::move(host), std::move(finished.message), finished.state});
      },
      [failed = std::move(failed)](const runtime::JoinFailure& failure) mutable {
        failed.message = runtime::join_failure_text(failure);
        return runtime::AppMessage(std::move(failed));
      });
}

}  // namespace

runtime::Task recheck_marked_hosts(catalog_state::ProjectCatalogState& catalog) {
  catalog_state::ProjectDialogs& dialogs = catalog.project_dialogs;
  if (dialogs.ssh_host_editor) return {};
  runtime::Task tests;
  for (const projects::CatalogHost& host : catalog.project_catalog.ssh_hosts) {
    const auto mark = dialogs.host_states.find(host.id);
    if (mark == dialogs.host_states.end() || mark->second.state == HostConnectionState::Testing) continue;
    if (!dialogs.hosts_rechecking.insert(host.id).second) continue;
    tests = runtime::batch_two_tasks(std::move(tests), recheck_task(host));
  }
  return tests;
}

void finish_host_recheck(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace,
                         SshHostRechecked rechecked) {
  catalog_state::ProjectDialogs& dialogs = catalog.project_dialogs;
  // An answer no longer awaited is older than the editor's test that took its place.
  if (dialogs.hosts_rechecking.erase(rechecked.host.id) == 0) return;
  const auto& hosts = catalog.project_catalog.ssh_hosts;
  const auto saved = std::ranges::find(hosts, rechecked.host.id, &projects::CatalogHost::id);
  // An editor opened meanwhile, or a host changed or removed, has its own say.
  if (dialogs.ssh_host_editor || saved == hosts.end() || saved->connection != rechecked.host.connection)
    return;
  const auto mark = dialogs.host_states.find(saved->id);
  if (mark == dialogs.host_states.end() || mark->second.state == HostConnectionState::Testing) return;
  const std::uint8_t state =
      std::min(rechecked.state, static_cast<std::uint8_t>(HostConnectionState::AuthRequired));
  mark->second =
      catalog_state::HostConnection{static_cast<HostConnectionState>(state), std::move(rechecked.message)};
  refresh_window_project_views(catalog, workspace);
}

}  // namespace velbrin::project_catalog
