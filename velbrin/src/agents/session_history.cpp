#include "agents/session_history.h"

#include <algorithm>

#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/launches.h"
#include "agents/launcher/running_sessions.h"
#include "agents/session_history_messages.h"
#include "app_runtime/status_notice.h"
#include "panes/session_lists.h"
#include "projects/project_groups.h"

namespace velbrin::handlers {
namespace {

app::SessionGroup* group_of(app::AgentsState& agents, std::uint8_t agent) {
  if (!agents.session_history_palette) return nullptr;
  auto& groups = agents.session_history_palette->groups;
  const auto found = std::ranges::find_if(groups, [&](const app::SessionGroup& group) {
    return static_cast<std::uint8_t>(group.agent) == agent;
  });
  return found == groups.end() ? nullptr : &*found;
}

}  // namespace

app::Task open_project_sessions(app::AgentsState& agents, const app::ProjectCatalogState& catalog,
                                app::StatusNoticeState& notice, const std::string& project_id,
                                const tasks::AgentStoreFolders& folders) {
  if (folders.isolated) return {};
  std::optional<pane_table::PaneProject> project = catalog_project_by_id(catalog, project_id);
  if (!project) {
    show_status_notice(notice, "Project no longer exists");
    return {};
  }
  const std::uint64_t request_id = ++agents.session_history_counter;
  agents.session_history_palette = app::SessionHistoryPalette{
      .project_id = project_id, .loading = true, .project = *project, .request_id = request_id};
  return app::job_task(
      [request = tasks::SessionListRequest{project->name, project->path, project->target}, folders,
       project_id, request_id] {
        return app::AppMessage(app::ProjectSessionsLoaded{
            project_id, tasks::list_project_agent_sessions(request, folders), request_id});
      },
      [project_id, request_id](const app::JoinFailure&) {
        return app::AppMessage(app::ProjectSessionsLoaded{project_id, {}, request_id});
      });
}

void take_project_sessions(app::AgentsState& agents, const std::string& project_id,
                           std::vector<app::SessionGroup> groups, std::uint64_t request_id) {
  app::SessionHistoryPalette* open =
      agents.session_history_palette ? &*agents.session_history_palette : nullptr;
  if (!open || open->project_id != project_id || open->request_id != request_id) return;
  open->groups = std::move(groups);
  open->loading = false;
}

void toggle_session_group(app::AgentsState& agents, std::uint8_t agent) {
  if (app::SessionGroup* group = group_of(agents, agent)) group->expanded = !group->expanded;
}

void toggle_session_group_show_all(app::AgentsState& agents, std::uint8_t agent) {
  if (app::SessionGroup* group = group_of(agents, agent)) group->show_all = !group->show_all;
}

void toggle_project_session_search(app::AgentsState& agents) {
  if (!agents.session_history_palette) return;
  app::SessionHistoryPalette& open = *agents.session_history_palette;
  if (open.search_visible) open.search_text.clear();
  open.search_visible = !open.search_visible;
}

void set_project_session_search(app::AgentsState& agents, std::string text) {
  if (agents.session_history_palette) agents.session_history_palette->search_text = std::move(text);
}

app::Task open_project_session(app::PanesState& panes, app::AgentsState& agents, const app::LookState& look,
                               app::WorkspaceState& workspace, const app::ProjectCatalogState& catalog,
                               app::StatusNoticeState& notice, const view::WindowContentView& content,
                               const app::AgentSession& session,
                               const std::optional<std::filesystem::path>& claude_config_dir) {
  if (!agents.session_history_palette) return {};
  const pane_table::PaneProject project = agents.session_history_palette->project;
  agents.session_history_palette.reset();
  const auto running = pane_table::running_session_panes(panes, agents, claude_config_dir);
  if (const auto pane = running.find(session.id); pane != running.end())
    return reveal_pane(workspace, pane->second).value_or(app::Task{});
  const auto pane = actions::launch_agent_session(panes, agents, look, workspace, catalog, content,
                                                  actions::ListedSession{session.agent, session.id}, project);
  if (!pane) {
    say_resume_failed(agents, notice, pane.error());
    return {};
  }
  return dock_refresh_task(workspace, actions::launch_target_for_project(project));
}

}  // namespace velbrin::handlers
