/*
 * Records what a closing agent pane ran so that it can be resumed later. The recording step checks
 * the agent and the project, picks a session id, asks whether that session can be resumed, and
 * only then writes the recent launch and the project's last agent. The folders needed for the
 * lookups travel together as one value, which can be filled from the environment.
 */
#include "pane_table/closing_launch.h"

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "actions/agent_session_launch.h"
#include "app_paths/app_paths.h"
#include "handlers/session_lists.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/claude_process_session.h"
#include "stores/recent_sessions.h"

namespace velbrin::pane_table {
namespace {

std::optional<std::string> polled_session_id(const app::App& app, dock::PaneId pane) {
  const auto found = app.pane_live_session_id.find(pane);
  if (found == app.pane_live_session_id.end()) return std::nullopt;
  return found->second;
}

// Panes without a recorded target run on this machine.
bool runs_locally(const PaneSession& session) {
  return !session.launch_target || std::holds_alternative<launch_target::Local>(*session.launch_target);
}

// Other agents pass unchecked, and so does Claude Code in WSL or a container; local and SSH
// sessions of Claude Code need evidence.
bool resumable(const app::App& app, dock::PaneId pane, const PaneSession& session, const std::string& id,
               const ClosingLookup& lookup) {
  if (session.kind != SessionKind::ClaudeCode) return true;
  // The transcript is found by the pane's own id, not by `id`, so a session known only from the
  // poll does not pass here.
  if (runs_locally(session)) return claude_transcript_path(session, lookup).has_value();
  // The pane's own id is not enough over SSH: if it says "b" while the poll and the launch both
  // say "a", nothing is recorded.
  if (std::holds_alternative<launch_target::Ssh>(*session.launch_target))
    return id == polled_session_id(app, pane) || id == session.launch_session_id;
  return true;
}

std::int64_t unix_ms_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ClosingLookup closing_lookup_from_environment() {
  std::optional<std::filesystem::path> home;
  // An empty home variable counts as unset; joined to a path it would give one relative to the
  // current folder.
  if (auto variable = user_folder_environment().home; variable && !variable->empty()) home = *variable;
  const char* config_variable = std::getenv("CLAUDE_CONFIG_DIR");
  auto config_dir = project_view::claude_config_dir(
      config_variable ? std::optional<std::string>(config_variable) : std::nullopt, home);
  // `home` is moved only now, because the config folder above is derived from it.
  return {std::move(home), std::move(config_dir)};
}

std::optional<std::string> closing_session_id(const app::App& app, dock::PaneId pane,
                                              const PaneSession& session, const ClosingLookup& lookup) {
  if (auto own = handlers::pane_agent_session_id(session, lookup.claude_config_dir)) return own;
  if (auto polled = polled_session_id(app, pane)) return polled;
  return session.launch_session_id;
}

std::optional<std::filesystem::path> claude_transcript_path(const PaneSession& session,
                                                            const ClosingLookup& lookup) {
  const std::optional<std::string> id = handlers::pane_agent_session_id(session, lookup.claude_config_dir);
  if (!id || !lookup.home || !session.cwd) return std::nullopt;
  std::filesystem::path path = *lookup.home / ".claude" / "projects" /
                               project_view::claude_project_dir_name(*session.cwd) / (*id + ".jsonl");
  std::error_code error;
  // The error_code form does not throw, so a path that cannot be examined counts as no transcript.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return std::nullopt;
  return path;
}

void record_closing_launch(app::App& app, dock::PaneId pane, const PaneSession& session,
                           const ClosingLookup& lookup) {
  if (!session.agent || !session.project || !project_in_catalog(app.project_catalog, *session.project))
    return;
  const std::optional<std::string> id = closing_session_id(app, pane, session, lookup);
  if (!id || id->empty() || !resumable(app, pane, session, *id, lookup)) return;
  stores::add_recent_launch(app.recent_launch_store,
                            stores::RecentLaunch{.project_name = session.project->name,
                                                 .agent = std::string(actions::agent_key(*session.agent)),
                                                 .session_id = *id,
                                                 .ts_ms = unix_ms_now()});
  // Reached only once a launch is recorded, so a session that cannot be resumed leaves the
  // project's last agent as it was.
  app.last_agent_by_project.insert_or_assign(session.project->name, *session.agent);
}

}  // namespace velbrin::pane_table
