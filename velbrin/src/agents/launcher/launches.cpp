/*
 * Carries out the launcher's direct starts and the resuming of recent sessions. The handlers deal
 * with the launcher or menu that was pressed and pass on to launch_in_catalog_project or
 * launch_in_folder, which the launch options dialog uses as well. Those two start the agent
 * through one helper that reports failures, and write their records only after a pane exists.
 * Resuming takes its own path, because it must first look for a pane already running the session.
 * A successful start ends in dock_refresh_task, which picks the status polls for the place.
 */
#include "agents/launcher/launches.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "agent_state/agent_names.h"
#include "agent_state/last_agent.h"
#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/messages.h"
#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "agents/launcher/running_sessions.h"
#include "agents/status/messages.h"
#include "panes/session_lists.h"
#include "panes/session_refresh.h"
#include "project_view/display_text.h"
#include "projects/project_groups.h"
#include "runtime/status_notice.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"

namespace velbrin::agents {
namespace {

// The first catalog project the test accepts.
std::optional<agent_state::LaunchProject> catalog_project(
    const catalog_state::ProjectCatalogState& catalog,
    const std::function<bool(const projects::CatalogProjectEntry&)>& matches) {
  const auto found = std::ranges::find_if(catalog.project_entries, matches);
  if (found == catalog.project_entries.end()) return std::nullopt;
  return agent_state::LaunchProject{found->name, found->path, found->target};
}

// A launch whose project is no longer found yields none, and the resume then goes on without a
// project.
std::optional<agent_state::LaunchProject> project_of_launch(const catalog_state::ProjectCatalogState& catalog,
                                                            const stores::RecentLaunch& launch) {
  const std::vector<projects::CatalogProjectEntry>& entries = catalog.project_entries;
  const projects::CatalogProjectEntry* entry =
      launch_catalog_entry(entries, launch.project_id, launch.project_name);
  if (entry == nullptr) return std::nullopt;
  return agent_state::LaunchProject{entry->name, entry->path, entry->target};
}

// Why first: the status bar cuts a long notice at its end, and the reason is what the user needs.
std::string failure_notice(std::string_view why, std::string_view failed) {
  // A reason "No shell" with the text "Not opened" gives "No shell. Not opened", so the reason
  // should come without its own full stop.
  return fmt::format("{}. {}", why, failed);
}

// The launcher's and the project rows' starts: one that fails says so, and why, in the status bar.
std::optional<dock::PaneId> launch_or_say_why_not(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
    const panes::WindowContentView& content, session::AgentKind agent,
    const std::optional<agent_state::LaunchProject>& project,
    const std::optional<agent_state::LaunchOptions>& options) {
  // The result holds either a pane or an error text. The error is turned into a notice here, so
  // callers just see that there is no pane and must not report it again.
  const auto pane =
      launch_agent_for_project(panes, agents, look, workspace, content, agent, project, options);
  if (!pane) {
    show_status_notice(notice, failure_notice(pane.error(), kProjectOpenFailed));
    return std::nullopt;
  }
  return *pane;
}

}  // namespace

void say_resume_failed(agent_state::AgentsState& agents, runtime::StatusNoticeState& notice,
                       const std::string& reason) {
  // An open launcher shows the bare reason in its own failure field, and the early return keeps
  // the same failure from also reaching the status bar.
  if (agents.launcher.shown()) {
    agents.launcher.failure = reason;
    return;
  }
  show_status_notice(notice, failure_notice(reason, kSessionOpenFailed));
}

// This is the system clock, which can be set back or forward, so the value suits time stamps but
// not measuring how long something took.
std::int64_t unix_time_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An empty task means there is nothing to poll: either no agent dock is shown, or the target is
// neither local nor SSH. For SSH two messages go out together, one for the dock's remote figures
// and one for the session status.
runtime::Task dock_refresh_task(const runtime::WorkspaceState& workspace,
                                const pane_table::LaunchTarget& target) {
  if (!panes::agent_dock_shown(workspace)) return {};
  if (std::holds_alternative<pane_table::launch_target::Local>(target))
    return runtime::task_done(PollLocalAgentStatus{});
  // A new SSH agent pane is also asked about once, so the dock fills before the status period.
  if (std::holds_alternative<pane_table::launch_target::Ssh>(target))
    return runtime::batch_two_tasks(runtime::task_done(RefreshRemoteDockStats{}),
                                    runtime::task_done(PollRemoteSessionStatus{}));
  return {};
}

// The steps run from cheapest to costliest outcome: an unknown session just closes the launcher, a
// running one is revealed, and only then is a new pane started.
runtime::Task handle_resume_recent_launch(const LaunchSlices& slices, const panes::WindowContentView& content,
                                          const std::string& session_id) {
  agent_state::AgentsState& agents = slices.agents;
  runtime::WorkspaceState& workspace = slices.workspace;
  const std::vector<stores::RecentLaunch> launches = stores::load_recent_launches(agents.recent_launch_store);
  const auto found = std::ranges::find(launches, session_id, &stores::RecentLaunch::session_id);
  // The list is loaded afresh from the store, so an entry the launcher still shows may be gone by
  // now. That closes the launcher without a notice.
  if (found == launches.end()) {
    close_launcher_for_launch(agents, slices.claims, workspace);
    return {};
  }
  // Refers into the local list of launches, which must stay alive and unchanged until the function
  // ends.
  const stores::RecentLaunch& launch = *found;
  // A session with a live pane is brought forward, never started twice.
  const auto running =
      running_session_panes(slices.panes, agents, claude_folders_from_environment().claude_config_dir);
  if (const auto pane = running.find(session_id); pane != running.end()) {
    close_launcher_for_launch(agents, slices.claims, workspace);
    // When revealing the pane gives no task, an empty one is returned in its place.
    return panes::reveal_pane(workspace, pane->second).value_or(runtime::Task{});
  }
  const std::optional<agent_state::LaunchProject> project = project_of_launch(slices.catalog, launch);
  const auto pane = launch_agent_session(
      slices.panes, agents, slices.look, workspace, slices.catalog, content,
      ListedSession{agent_state::launched_agent_kind(launch.agent), launch.session_id}, project);
  // One that does not start leaves the launcher open, saying why.
  if (!pane) {
    // Must run while the launcher is still open. Closing it first would make say_resume_failed
    // take the status bar branch instead.
    say_resume_failed(agents, slices.notice, pane.error());
    return {};
  }
  close_launcher_for_launch(agents, slices.claims, workspace);
  return dock_refresh_task(workspace, launch_target_for_project(project));
}

std::optional<agent_state::LaunchProject> catalog_project_by_id(
    const catalog_state::ProjectCatalogState& catalog, const std::string& id) {
  // If two entries shared an id, the first one in the catalog's order would be used.
  return catalog_project(catalog, [&](const auto& entry) { return entry.id == id; });
}

// An id that is not in the catalog does not stop the launch; it goes on with no project, and the
// records below still use the id. A caller that wants unknown projects refused has to check
// beforehand, as handle_launch_project_agent does.
runtime::Task launch_in_catalog_project(const LaunchSlices& slices, const panes::WindowContentView& content,
                                        const std::string& project_id, session::AgentKind agent,
                                        const std::optional<agent_state::LaunchOptions>& options,
                                        const std::optional<std::string>& shown_name) {
  agent_state::AgentsState& agents = slices.agents;
  const std::optional<agent_state::LaunchProject> project = catalog_project_by_id(slices.catalog, project_id);
  const std::optional<dock::PaneId> pane = launch_or_say_why_not(
      slices.panes, agents, slices.look, slices.workspace, slices.notice, content, agent, project, options);
  if (!pane) return {};
  // Replaces the agent remembered before, so the latest successful start wins. A failed start has
  // already returned and leaves the earlier agent in place.
  agents.last_agent_by_project.insert_or_assign(project_id, agent);
  // The name falls back in steps: the one the caller showed, then the catalog's, then an empty
  // string. The options dialog passes the name from its subject, while the two project handlers
  // below pass none.
  std::string name = shown_name ? *shown_name : project ? project->name : std::string();
  agents.project_launches.insert_or_assign(*pane,
                                           agent_state::ProjectLaunch{std::move(name), project_id, agent});
  return dock_refresh_task(slices.workspace, launch_target_for_project(project));
}

runtime::Task launch_in_folder(const LaunchSlices& slices, const panes::WindowContentView& content,
                               const std::string& path, const agent_state::AgentLocation& location,
                               session::AgentKind agent,
                               const std::optional<agent_state::LaunchOptions>& options) {
  // A folder is launched as a project made up on the spot, so both kinds of start share the same
  // helper. The path /srv/app gives a project named app, with the full path and the location kept
  // beside it.
  const agent_state::LaunchProject project{std::string(project_view::path_last_component(path)), path,
                                           location};
  const pane_table::LaunchTarget target = launch_target_for_project(project);
  if (!launch_or_say_why_not(slices.panes, slices.agents, slices.look, slices.workspace, slices.notice,
                             content, agent, project, options))
    return {};
  // Runs only after a pane has opened. A folder start records the location, the path, the agent
  // and the time, but no last agent or project for the pane, since it has no project id.
  stores::record_recent_location(
      slices.catalog.recent_location_store,
      stores::RecentLocation{location, path, std::string(agent_state::agent_key(agent)), unix_time_ms()});
  return dock_refresh_task(slices.workspace, target);
}

// The launcher closes before the start is tried, unlike when resuming, so a failure here is
// reported in the status bar.
runtime::Task handle_launch_agent_in_project(const LaunchSlices& slices,
                                             const panes::WindowContentView& content,
                                             const LaunchAgentInProject& launch) {
  close_launcher_for_launch(slices.agents, slices.claims, slices.workspace);
  return launch_in_catalog_project(slices, content, launch.project_id, launch.agent, std::nullopt);
}

runtime::Task handle_launch_project_agent(const LaunchSlices& slices, const panes::WindowContentView& content,
                                          const std::string& project_id, session::AgentKind agent) {
  if (!catalog_project_by_id(slices.catalog, project_id)) return {};
  // Without a target window there is no menu to close, and the launch is still tried.
  if (const std::optional<runtime::WindowId> window = runtime::target_window_id(slices.workspace))
    slices.workspace.window_states[*window].projects_panel.agent_menu.reset();
  return launch_in_catalog_project(slices, content, project_id, agent, std::nullopt);
}

// No options are passed, so this start carries none of the arguments or environment entries that
// the options dialog would add.
runtime::Task handle_launch_agent_in_folder(const LaunchSlices& slices,
                                            const panes::WindowContentView& content,
                                            const LaunchAgentInFolder& launch) {
  close_launcher_for_launch(slices.agents, slices.claims, slices.workspace);
  return launch_in_folder(slices, content, launch.path, launch.location, launch.agent, std::nullopt);
}

}  // namespace velbrin::agents
