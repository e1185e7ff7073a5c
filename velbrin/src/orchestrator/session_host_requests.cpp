/*
 * Answers a request for a run's session, first from the panes already recorded in `run_sessions`,
 * otherwise by checking the run against the Manager's stored ledger and opening a new pane. The
 * helpers pass a failure up as a short code, and handle_session_host_request turns the pane or the
 * code into the reply. A pane is recorded under its run's key only after it opened, so a refused
 * request leaves no entry behind.
 */
#include "orchestrator/session_host_requests.h"

#include <algorithm>

#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/storage_error.h"
#include "native_session/interactive_launch.h"
#include "orchestrator/run_session_opener.h"

namespace velbrin::orchestrator {
namespace {

SessionHostResponse accepted(dock::PaneId pane) {
  return {.accepted = true, .session_id = "velbrin:" + std::to_string(pane.value)};
}

SessionHostResponse refused(std::string code) { return {.accepted = false, .error = std::move(code)}; }

// Entries stay in `run_sessions` after their pane or program is gone, so the map's size is not the
// live count. With ten entries, two without a pane and one with `exited` set, the result is 7 and
// one more session may open.
std::size_t live_run_sessions(const orchestrator_state::OrchestratorState& orchestrator,
                              const runtime::PanesState& panes) {
  return static_cast<std::size_t>(std::ranges::count_if(orchestrator.run_sessions, [&](const auto& entry) {
    const pane_table::PaneSession* session = panes.panes.find(entry.second);
    return session && !session->exited->load();
  }));
}

// The checks before a session opens, in order: the run to open, or the first failure's code.
expected<CheckedRun, std::string> checked_run(const orchestrator_state::OrchestratorState& orchestrator,
                                              const runtime::PanesState& panes,
                                              const catalog_state::ProjectCatalogState& catalog,
                                              const SessionHostRequest& request) {
  // Counted before the registry is opened, so a request over the limit costs no storage read.
  if (live_run_sessions(orchestrator, panes) >= kRunSessionLimit)
    return fail(std::string("velbrin_session_capacity"));
  const auto manager = manager::open_manager(request.registry_root, request.manager_id);
  if (!manager) return fail(std::string("session_registry_unavailable"));
  const auto& runs = manager->ledger.runs;
  const auto run = runs.find(request.run.run_id);
  if (run == runs.end()) return fail(std::string("session_run_missing"));
  // The ledger may have moved on since the request was made: a request for launch "a" is refused
  // once the run's session holds launch "b", even if the task revision still matches.
  if (run->second.task_revision != request.run.task_revision ||
      run->second.session.launch_id != request.run.launch_id)
    return fail(std::string("session_run_scope_changed"));
  // The request's own catalog wins over the application's.
  const std::optional<std::filesystem::path> catalog_path =
      request.catalog_path ? request.catalog_path : catalog.project_catalog_path;
  if (!catalog_path) return fail(std::string("session_catalog_unavailable"));
  auto read = manager::read_project_catalog(*catalog_path);
  // The error's numeric value indexes the name table, so the table must keep the enum's order.
  if (!read) return fail(std::string(manager::kSetupErrorCodeNames[static_cast<std::size_t>(read.error())]));
  return CheckedRun{run->second, std::move(*read), manager->revision};
}

// Opens the run's session; its pane, or the answer's code.
expected<dock::PaneId, std::string> open_run_session(
    const orchestrator_state::OrchestratorState& orchestrator, runtime::PanesState& panes,
    runtime::WorkspaceState& workspace, agent_state::AgentsState& agents, const runtime::LookState& look,
    const catalog_state::ProjectCatalogState& catalog, const panes::WindowContentView& content,
    const SessionHostRequest& request) {
  // Checked before the agent is looked at, so a refusal is recorded only for a run found in the
  // ledger with the requested revision and launch.
  auto checked = checked_run(orchestrator, panes, catalog, request);
  if (!checked) return fail(std::move(checked.error()));
  // This desktop starts no native command runs: the refusal is recorded for the run.
  if (checked->run.session.agent == manager::ManagerAgentKind::OpenCode)
    return fail(
        manager::refuse_native_command_run(request.registry_root, {request.manager_id, request.run, 0}));
  return open_interactive_manager_session(panes, workspace, agents, look, content, request, *checked);
}

}  // namespace

// A relaunch of the same run gets a new key and so a new pane. The task revision is not part of
// the key: manager "m", run "r" and launch "l" give "m:r:l" at any revision.
std::string run_session_key(const SessionHostRequest& request) {
  return request.manager_id + ":" + request.run.run_id + ":" + request.run.launch_id;
}

void handle_session_host_request(orchestrator_state::OrchestratorState& orchestrator,
                                 runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                 agent_state::AgentsState& agents, const runtime::LookState& look,
                                 const catalog_state::ProjectCatalogState& catalog,
                                 const panes::WindowContentView& content, const SessionHostRequest& request,
                                 const SessionHostReply& reply) {
  // A held session whose program ended still shows the run.
  if (const auto shown = orchestrator.run_sessions.find(run_session_key(request));
      shown != orchestrator.run_sessions.end() && panes.panes.find(shown->second)) {
    session_host::send_session_host_response(reply, accepted(shown->second));
    return;
  }
  // Reached also when an entry exists but its pane is gone; the assignment below then replaces
  // that entry.
  auto pane = open_run_session(orchestrator, panes, workspace, agents, look, catalog, content, request);
  if (!pane) {
    session_host::send_session_host_response(reply, refused(std::move(pane.error())));
    return;
  }
  orchestrator.run_sessions[run_session_key(request)] = *pane;
  session_host::send_session_host_response(reply, accepted(*pane));
}

}  // namespace velbrin::orchestrator
