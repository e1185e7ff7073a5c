#include "handlers/session_host_requests.h"

#include <algorithm>
#include <optional>

#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/manager_loading.h"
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

// The checks before a session opens, in order; the first failure's code.
std::optional<std::string> refusal(const app::App& app, const app::SessionHostRequest& request) {
  if (live_run_sessions(app) >= kRunSessionLimit) return "velbrin_session_capacity";
  const auto manager = manager::open_manager(request.registry_root, request.manager_id);
  if (!manager) return "session_registry_unavailable";
  const auto& runs = manager->ledger.runs;
  const auto run = runs.find(request.run.run_id);
  if (run == runs.end()) return "session_run_missing";
  if (run->second.task_revision != request.run.task_revision ||
      run->second.session.launch_id != request.run.launch_id)
    return "session_run_scope_changed";
  const std::optional<std::filesystem::path> catalog =
      request.catalog_path ? request.catalog_path : app.project_catalog_path;
  if (!catalog) return "session_catalog_unavailable";
  if (const auto read = manager::read_project_catalog(*catalog); !read)
    return std::string(manager::kSetupErrorCodeNames[static_cast<std::size_t>(read.error())]);
  return std::nullopt;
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
  std::optional<std::string> code = refusal(app, request);
  session_host::send_session_host_response(
      reply, refused(code ? std::move(*code) : std::string(kRunSessionOpenerMissing)));
}

}  // namespace velbrin::handlers
