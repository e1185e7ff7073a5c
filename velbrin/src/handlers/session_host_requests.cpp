#include "handlers/session_host_requests.h"

#include <algorithm>

#include "agent_launch/native_agent.h"
#include "handlers/run_session_opener.h"
#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/native_command.h"
#include "manager_storage/storage_error.h"

namespace velbrin::handlers {
namespace {

app::SessionHostResponse accepted(dock::PaneId pane) {
  return {.accepted = true, .session_id = "velbrin:" + std::to_string(pane.value)};
}

app::SessionHostResponse refused(std::string code) { return {.accepted = false, .error = std::move(code)}; }

std::size_t live_run_sessions(const app::App& app) {
  return static_cast<std::size_t>(std::ranges::count_if(app.run_sessions, [&](const auto& entry) {
    const pane_table::PaneSession* session = app.panes.find(entry.second);
    return session && !session->exited->load();
  }));
}

// The checks before a session opens, in order: the run to open, or the first failure's code.
expected<manager::Run, std::string> checked_run(const app::App& app, const app::SessionHostRequest& request) {
  if (live_run_sessions(app) >= kRunSessionLimit) return fail(std::string("velbrin_session_capacity"));
  const auto manager = manager::open_manager(request.registry_root, request.manager_id);
  if (!manager) return fail(std::string("session_registry_unavailable"));
  const auto& runs = manager->ledger.runs;
  const auto run = runs.find(request.run.run_id);
  if (run == runs.end()) return fail(std::string("session_run_missing"));
  if (run->second.task_revision != request.run.task_revision ||
      run->second.session.launch_id != request.run.launch_id)
    return fail(std::string("session_run_scope_changed"));
  const std::optional<std::filesystem::path> catalog =
      request.catalog_path ? request.catalog_path : app.project_catalog_path;
  if (!catalog) return fail(std::string("session_catalog_unavailable"));
  if (const auto read = manager::read_project_catalog(*catalog); !read)
    return fail(std::string(manager::kSetupErrorCodeNames[static_cast<std::size_t>(read.error())]));
  return run->second;
}

// This desktop has no native task launcher: the run's failed start is recorded in its Manager, as
// any host that cannot start a run's command does, and its text is the answer.
std::string refuse_native_task(const app::SessionHostRequest& request) {
  const std::string text(agent_launch::kOpenCodeNotIntegrated);
  manager::record_command_launch_failure(request.registry_root, request.manager_id, request.run, text);
  return text;
}

// Opens the run's session; its pane, or the answer's code.
expected<dock::PaneId, std::string> open_run_session(app::App& app, const app::SessionHostRequest& request) {
  auto run = checked_run(app, request);
  if (!run) return fail(std::move(run.error()));
  if (run->session.agent == manager::ManagerAgentKind::OpenCode) return fail(refuse_native_task(request));
  return open_interactive_manager_session(app, *run);
}

}  // namespace

std::string run_session_key(const app::SessionHostRequest& request) {
  return request.manager_id + ":" + request.run.run_id + ":" + request.run.launch_id;
}

void handle_session_host_request(app::App& app, const app::SessionHostRequest& request,
                                 const app::SessionHostReply& reply) {
  // A held session whose program ended still shows the run.
  if (const auto shown = app.run_sessions.find(run_session_key(request));
      shown != app.run_sessions.end() && app.panes.find(shown->second)) {
    session_host::send_session_host_response(reply, accepted(shown->second));
    return;
  }
  auto pane = open_run_session(app, request);
  if (!pane) {
    session_host::send_session_host_response(reply, refused(std::move(pane.error())));
    return;
  }
  app.run_sessions[run_session_key(request)] = *pane;
  session_host::send_session_host_response(reply, accepted(*pane));
}

}  // namespace velbrin::handlers
