/*
 * Repeats the connection test for hosts with a finished mark and puts each answer in place of the
 * old mark. recheck_marked_hosts enters the host ids in hosts_rechecking and batches the tests;
 * finish_host_recheck takes an id out again and drops the answer if the state has moved on.
 */
#include "project_catalog/host_recheck.h"

#include <algorithm>

#include "project_catalog/sidebar.h"
#include "project_catalog/ssh_host_editor.h"
#include "project_catalog/ssh_host_test_job.h"
#include "runtime/app_message.h"

namespace velbrin::project_catalog {
namespace {

using catalog_state::HostConnectionState;

// The editor's test, answered with the host as it was tested.
runtime::Task recheck_task(projects::CatalogHost host) {
  // The job holds its own copy of the host, as the catalog can change while the test runs.
  runtime::Task test = ssh_host_test_task(host.id, 0, [host] { return ssh_host_test_job(host, 0); });
  // Rewraps the test's answer with the tested host, so that its connection can later be compared
  // with the saved one.
  return runtime::map_task(std::move(test), [host = std::move(host)](runtime::AppMessage message) {
    SshHostTestFinished* finished = message.get_if<SshHostTestFinished>();
    if (finished == nullptr) return message;
    return runtime::AppMessage(SshHostRechecked{host, std::move(finished->message), finished->state});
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
    // insert reports false for an id already in the set, so a second call before the answer starts
    // no second test.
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
  // The id is already out of the set here, so an answer dropped below still leaves the host free
  // for another recheck.
  const auto& hosts = catalog.project_catalog.ssh_hosts;
  const auto saved = std::ranges::find(hosts, rechecked.host.id, &projects::CatalogHost::id);
  // An editor opened meanwhile, or a host changed or removed, has its own say.
  if (dialogs.ssh_host_editor || saved == hosts.end() || saved->connection != rechecked.host.connection)
    return;
  const auto mark = dialogs.host_states.find(saved->id);
  if (mark == dialogs.host_states.end() || mark->second.state == HostConnectionState::Testing) return;
  mark->second = tested_host_mark(rechecked.state, std::move(rechecked.message));
  refresh_window_project_views(catalog, workspace);
}

}  // namespace velbrin::project_catalog
