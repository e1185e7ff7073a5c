/*
 * Looks the id up among the running panes first and launches only when none of them has it, so a
 * session already on screen isn't started twice. The launch borrows its project, and its agent if
 * none was passed, from the pane in `from`. Each failure on that path shows a notice and returns
 * an empty task.
 */
#include "agents/session_by_id.h"

#include "agent_state/agent_launch_spec.h"
#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/launches.h"
#include "agents/launcher/running_sessions.h"
#include "panes/session_lists.h"

namespace velbrin::agents {

runtime::Task open_agent_session_by_id(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                       const runtime::LookState& look, runtime::WorkspaceState& workspace,
                                       const catalog_state::ProjectCatalogState& catalog,
                                       runtime::StatusNoticeState& notice,
                                       const panes::WindowContentView& content, const std::string& session_id,
                                       std::optional<dock::PaneId> from,
                                       std::optional<session::AgentKind> agent,
                                       const std::optional<std::filesystem::path>& claude_config_dir) {
  const auto running = running_session_panes(panes, agents, claude_config_dir);
  if (const auto pane = running.find(session_id); pane != running.end()) {
    // A match ends the search even when the reveal gives no task; falling through would resume a
    // session that is already running.
    std::optional<runtime::Task> shown = panes::reveal_pane(workspace, pane->second);
    return shown ? std::move(*shown) : runtime::Task{};
  }
  if (!from) {
    show_status_notice(notice, "no focused session to open from");
    return {};
  }
  const pane_table::PaneSession* origin = panes.panes.find(*from);
  // A pane that has gone and a pane without a launch spec both end as nullopt, so one notice
  // covers both.
  const std::optional<agent_state::AgentLaunchSpec> spec =
      origin ? agent_state::launch_spec_of_session(*origin) : std::nullopt;
  if (!spec) {
    show_status_notice(notice, "can't open session: missing launch context");
    return {};
  }
  // Only the agent can be overridden; the project is the origin pane's in either case.
  const auto pane =
      launch_agent_session(panes, agents, look, workspace, catalog, content,
                           ListedSession{agent.value_or(spec->agent), session_id}, spec->project);
  if (!pane) {
    say_resume_failed(agents, notice, pane.error());
    return {};
  }
  return dock_refresh_task(workspace, launch_target_for_project(spec->project));
}

}  // namespace velbrin::agents
