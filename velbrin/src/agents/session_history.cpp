/*
 * Keeps the history dialog's state in one optional palette: opening fills it, and every other step
 * does nothing while it is empty. Opening starts a background listing whose result comes back as a
 * message carrying the project and request ids, which `take_project_sessions` checks before
 * filling in the groups. Choosing a session empties the palette first, then reveals or launches.
 */
#include "agents/session_history.h"

#include <algorithm>

#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/launches.h"
#include "agents/launcher/running_sessions.h"
#include "agents/session_history_messages.h"
#include "panes/session_lists.h"
#include "projects/project_groups.h"
#include "runtime/status_notice.h"

namespace velbrin::agents {
namespace {

// Compares by number because callers pass the agent as a raw byte. Null means no dialog or no
// group for that agent, and the toggles then do nothing. The pointer leads into the palette's
// vector, so it must not be kept past a change of the groups.
agent_state::SessionGroup* group_of(agent_state::AgentsState& agents, std::uint8_t agent) {
  if (!agents.session_history_palette) return nullptr;
  auto& groups = agents.session_history_palette->groups;
  const auto found = std::ranges::find_if(groups, [&](const agent_state::SessionGroup& group) {
    return static_cast<std::uint8_t>(group.agent) == agent;
  });
  return found == groups.end() ? nullptr : &*found;
}

}  // namespace

runtime::Task open_project_sessions(agent_state::AgentsState& agents,
                                    const catalog_state::ProjectCatalogState& catalog,
                                    runtime::StatusNoticeState& notice, const std::string& project_id,
                                    const AgentStoreFolders& folders) {
  if (folders.isolated) return {};
  std::optional<pane_table::PaneProject> project = catalog_project_by_id(catalog, project_id);
  if (!project) {
    show_status_notice(notice, "Project no longer exists");
    return {};
  }
  // The counter lives outside the palette, so numbers go on rising when a dialog is closed or
  // replaced.
  const std::uint64_t request_id = ++agents.session_history_counter;
  // The project is copied in, so a session picked later opens with the project as it was now, even
  // if the catalog changes meanwhile.
  agents.session_history_palette = agent_state::SessionHistoryPalette{
      .project_id = project_id, .loading = true, .project = *project, .request_id = request_id};
  // The job captures copies of all it needs and touches no shared state; its result reaches the
  // dialog only through the message.
  return runtime::job_task(
      [request = SessionListRequest{project->name, project->path, project->target}, folders, project_id,
       request_id] {
        return runtime::AppMessage(
            ProjectSessionsLoaded{project_id, list_project_agent_sessions(request, folders), request_id});
      },
      [project_id, request_id](const runtime::JoinFailure&) {
        // A failed job still answers, with no groups, so the dialog stops loading instead of
        // waiting for good.
        return runtime::AppMessage(ProjectSessionsLoaded{project_id, {}, request_id});
      });
}

void take_project_sessions(agent_state::AgentsState& agents, const std::string& project_id,
                           std::vector<agent_state::SessionGroup> groups, std::uint64_t request_id) {
  agent_state::SessionHistoryPalette* open =
      agents.session_history_palette ? &*agents.session_history_palette : nullptr;
  // The project id alone isn't enough: if a project is opened as request 1 and again as request 2,
  // the late answer to 1 names the right project but is dropped by its number.
  if (!open || open->project_id != project_id || open->request_id != request_id) return;
  open->groups = std::move(groups);
  open->loading = false;
}

void toggle_session_group(agent_state::AgentsState& agents, std::uint8_t agent) {
  if (agent_state::SessionGroup* group = group_of(agents, agent)) group->expanded = !group->expanded;
}

void toggle_session_group_show_all(agent_state::AgentsState& agents, std::uint8_t agent) {
  if (agent_state::SessionGroup* group = group_of(agents, agent)) group->show_all = !group->show_all;
}

void toggle_project_session_search(agent_state::AgentsState& agents) {
  if (!agents.session_history_palette) return;
  agent_state::SessionHistoryPalette& open = *agents.session_history_palette;
  // Tests the state before the flip, so the text is cleared on hiding, not on showing.
  if (open.search_visible) open.search_text.clear();
  open.search_visible = !open.search_visible;
}

void set_project_session_search(agent_state::AgentsState& agents, std::string text) {
  if (agents.session_history_palette) agents.session_history_palette->search_text = std::move(text);
}

runtime::Task open_project_session(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                   const runtime::LookState& look, runtime::WorkspaceState& workspace,
                                   const catalog_state::ProjectCatalogState& catalog,
                                   runtime::StatusNoticeState& notice,
                                   const panes::WindowContentView& content,
                                   const agent_state::AgentSession& session,
                                   const std::optional<std::filesystem::path>& claude_config_dir) {
  if (!agents.session_history_palette) return {};
  // Has to be a copy, since the reset on the next line destroys the palette it comes from. For the
  // same reason `session` must not refer into the palette's groups: its id is read after the
  // reset.
  const pane_table::PaneProject project = agents.session_history_palette->project;
  agents.session_history_palette.reset();
  const auto running = running_session_panes(panes, agents, claude_config_dir);
  // Revealing may give no task; an empty one is returned then, and the session isn't launched
  // again.
  if (const auto pane = running.find(session.id); pane != running.end())
    return panes::reveal_pane(workspace, pane->second).value_or(runtime::Task{});
  const auto pane = launch_agent_session(panes, agents, look, workspace, catalog, content,
                                         ListedSession{session.agent, session.id}, project);
  // The dialog is already closed here, so a failed launch is reported by `say_resume_failed` and
  // not in the dialog.
  if (!pane) {
    say_resume_failed(agents, notice, pane.error());
    return {};
  }
  return dock_refresh_task(workspace, launch_target_for_project(project));
}

}  // namespace velbrin::agents
