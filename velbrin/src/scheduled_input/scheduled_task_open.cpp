/*
 * Maps a scheduled record to a pane, reusing a fitting live one and launching an agent otherwise.
 * resume_task_session follows the verdict of resolve_task_session, while open_task_session needs
 * only a project and starts the agent it is given. Both search with find_project_pane before they
 * launch, and end in reveal_and_close or after_launch when they succeed. A launch that fails
 * leaves the panel open with the reason in schedule_error. The panel's window decides where a new
 * pane goes, so neither does anything without one.
 */
#include "scheduled_input/scheduled_task_open.h"

#include <algorithm>

#include "agent_state/agent_names.h"
#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/launches.h"
#include "base/unicode_text.h"
#include "pane_table/session_token.h"
#include "panes/session_lists.h"
#include "panes/session_refresh.h"
#include "scheduled_input/scheduled_binding.h"

namespace velbrin::scheduled_input {

namespace {

using stores::ScheduledInput;

constexpr std::string_view kWindowGone = "Window is no longer available";

// Both tests are needed before a pane is offered or revealed: that it takes input says nothing of
// whether it sits in a tab group.
bool usable_pane(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                 dock::PaneId pane) {
  return agents::pane_can_receive_input(panes, pane) && agents::pane_in_tab_group(workspace, pane);
}

// The first usable pane of the agent whose project matches, and whose session is `session_id`
// when one is asked for.
std::optional<dock::PaneId> find_project_pane(const runtime::PanesState& panes,
                                              const runtime::WorkspaceState& workspace,
                                              const catalog_state::ProjectCatalogState& catalog,
                                              const agent_state::AgentsState& agents, std::string_view tool,
                                              const stores::ScheduledProject& project,
                                              const std::optional<std::string>& session_id) {
  const stores::ProjectLocation location = stores::scheduled_project_location(project);
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    if (!usable_pane(panes, workspace, pane) ||
        pane_table::session_kind_word(panes.panes.find(pane)->kind) != tool)
      continue;
    // With no session asked for, any session of the agent in the project will do; otherwise a pane
    // running a different one is skipped even when its project matches.
    if (session_id && session_project_id(panes, agents, pane) != session_id) continue;
    // A pane whose project cannot be determined is passed over, not taken as a match.
    const auto own = scheduled_project_for_session(panes, catalog, pane);
    if (own && stores::scheduled_project_matches(*own, location)) return pane;
  }
  return std::nullopt;
}

// The pointer leads into the schedule's own list, so it holds only until that list grows or
// shrinks. Null when no record has the id.
const ScheduledInput* find_record(const schedule_state::ScheduledInputState& schedule, std::string_view id) {
  const auto found = std::ranges::find(schedule.scheduled_inputs, id, &ScheduledInput::id);
  return found == schedule.scheduled_inputs.end() ? nullptr : &*found;
}

// The panel closes and its error goes even when the pane cannot be revealed; the result is then an
// empty task.
runtime::Task reveal_and_close(schedule_state::ScheduledInputState& schedule,
                               runtime::WorkspaceState& workspace, dock::PaneId pane) {
  schedule.scheduled_panel_window.reset();
  schedule.schedule_error.reset();
  return panes::reveal_pane(workspace, pane).value_or(runtime::Task{});
}

// The panel's window becomes the one new panes go to; false (with the error set) when it is gone.
bool target_panel_window(schedule_state::ScheduledInputState& schedule, runtime::WorkspaceState& workspace) {
  if (!schedule.scheduled_panel_window ||
      !workspace.window_states.contains(*schedule.scheduled_panel_window)) {
    schedule.schedule_error = std::string(kWindowGone);
    return false;
  }
  // Set only once the window is known to exist, so a failure leaves the earlier target of new
  // panes as it was.
  workspace.last_focused_window = *schedule.scheduled_panel_window;
  return true;
}

// The common end of both launches. The session views are refreshed at once, so that they take in
// the new pane, while revealing it and refreshing the dock for the project's launch target are
// left to the returned tasks.
runtime::Task after_launch(schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
                           runtime::WorkspaceState& workspace, agent_state::AgentsState& agents,
                           const model_providers::ModelProvidersState& model_providers, dock::PaneId pane,
                           const agent_state::LaunchProject& project) {
  schedule.scheduled_panel_window.reset();
  schedule.schedule_error.reset();
  panes::refresh_session_views(panes, agents, model_providers);
  return runtime::batch_two_tasks(
      panes::reveal_pane(workspace, pane).value_or(runtime::Task{}),
      agents::dock_refresh_task(workspace, agents::launch_target_for_project(project)));
}

agent_state::LaunchProject launch_project(const stores::ProjectLocation& location) {
  return agent_state::LaunchProject{location.name, location.path, location.target};
}

}  // namespace

// Prefers a live pane to a resumed session, so that one session is not started twice: first the
// record's own target, then another pane that runs the same session in the same project. Resume is
// returned only with a valid session id, a project path that is not blank and a known agent, so
// the caller can launch without testing these again. Nothing is changed here; the caller acts on
// the answer.
TaskSession resolve_task_session(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                 const catalog_state::ProjectCatalogState& catalog,
                                 const agent_state::AgentsState& agents, const agents::TargetIndex& targets,
                                 const ScheduledInput& record) {
  const agents::TargetMatch target = targets.ready(record);
  // A target that now runs another session is passed over: if the record names session a and its
  // pane runs b, the search goes on for a. A record with no session id takes whatever its target
  // pane holds.
  if (target.found &&
      (!record.session_id || session_project_id(panes, agents, target.pane) == record.session_id))
    return task_session::LivePane{target.pane};
  // From here on the session must be found or resumed by its id, so a record without a valid one
  // ends here.
  if (!record.session_id || !valid_agent_session_id(*record.session_id)) return task_session::NoContext{};
  const auto agent = agent_state::agent_of_key(record.tool);
  if (!record.project || trim_unicode_white_space(record.project->path).empty() || !agent)
    return task_session::NoContext{};
  if (const auto pane = find_project_pane(panes, workspace, catalog, agents, record.tool, *record.project,
                                          record.session_id))
    return task_session::LivePane{*pane};
  return task_session::Resume{*record.session_id, stores::scheduled_project_location(*record.project),
                              *agent};
}

runtime::Task resume_task_session(const ScheduleSlices& slices, const panes::WindowContentView& content,
                                  std::string_view id) {
  schedule_state::ScheduledInputState& schedule = slices.schedule;
  runtime::PanesState& panes = slices.panes;
  runtime::WorkspaceState& workspace = slices.workspace;
  agent_state::AgentsState& agents = slices.agents;
  const catalog_state::ProjectCatalogState& catalog = slices.catalog;
  if (!schedule.scheduled_panel_window) return {};
  const ScheduledInput* record = find_record(schedule, id);
  if (!record) return {};
  // The index covers a list of one that points straight at the record, as no other target matters
  // here.
  const TaskSession found = resolve_task_session(panes, workspace, catalog, agents,
                                                 agents::TargetIndex(panes, workspace, {record, 1}), *record);
  if (const auto* live = std::get_if<task_session::LivePane>(&found))
    return reveal_and_close(schedule, workspace, live->pane);
  const auto* resume = std::get_if<task_session::Resume>(&found);
  if (!resume) {
    schedule.schedule_error = std::string(kNoTaskContext);
    return {};
  }
  // Checked only now, after the live pane case: revealing an existing pane does not need the
  // panel's window to exist still, but a launch does.
  if (!target_panel_window(schedule, workspace)) return {};
  const agent_state::LaunchProject project = launch_project(resume->project);
  const auto pane =
      agents::launch_agent_session(panes, agents, slices.look, workspace, catalog, content,
                                   agents::ListedSession{resume->agent, resume->session_id}, project);
  if (!pane) {
    schedule.schedule_error = "Could not open this session. Check the directory and Agent installation.";
    return {};
  }
  return after_launch(schedule, panes, workspace, agents, slices.model_providers, *pane, project);
}

// Works from the project alone and ignores the record's session id, so it also serves records
// whose session cannot be resumed. An unknown id ends in the same error as a record without a
// project, whereas resume_task_session returns silently for it.
runtime::Task open_task_session(const ScheduleSlices& slices, const panes::WindowContentView& content,
                                std::string_view id, session::AgentKind agent) {
  schedule_state::ScheduledInputState& schedule = slices.schedule;
  runtime::PanesState& panes = slices.panes;
  runtime::WorkspaceState& workspace = slices.workspace;
  agent_state::AgentsState& agents = slices.agents;
  const catalog_state::ProjectCatalogState& catalog = slices.catalog;
  if (!schedule.scheduled_panel_window) return {};
  const ScheduledInput* record = find_record(schedule, id);
  std::optional<stores::ScheduledProject> context;
  if (record) {
    context = record->project;
    if (!context) {
      // A record that stored no project borrows the one its target pane is in now, provided that
      // pane is still found.
      const agents::TargetMatch target = agents::scheduled_target_ready(panes, workspace, *record);
      if (target.found) context = scheduled_project_for_session(panes, catalog, target.pane);
    }
  }
  if (!context || trim_unicode_white_space(context->path).empty()) {
    schedule.schedule_error = std::string(kNoTaskContext);
    return {};
  }
  const std::string_view tool = agent_state::agent_key(agent);
  if (const auto pane = find_project_pane(panes, workspace, catalog, agents, tool, *context, std::nullopt))
    return reveal_and_close(schedule, workspace, *pane);
  if (!target_panel_window(schedule, workspace)) return {};
  const agent_state::LaunchProject project = launch_project(stores::scheduled_project_location(*context));
  const auto pane = agents::launch_agent_for_project(panes, agents, slices.look, workspace, content, agent,
                                                     project, std::nullopt);
  if (!pane) {
    schedule.schedule_error = std::string(agents::kProjectOpenFailed);
    return {};
  }
  // Remembered only for a project with an id, since both entries refer to it. An earlier agent of
  // the project, or an earlier launch noted for this pane, is replaced.
  if (context->project_id) {
    agents.last_agent_by_project.insert_or_assign(*context->project_id, agent);
    agents.project_launches.insert_or_assign(
        *pane, agent_state::ProjectLaunch{project.name, *context->project_id, agent});
  }
  return after_launch(schedule, panes, workspace, agents, slices.model_providers, *pane, project);
}

std::vector<SessionChoice> scheduled_session_choices(const runtime::PanesState& panes,
                                                     const runtime::WorkspaceState& workspace) {
  std::vector<SessionChoice> choices;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    // Choices pass the same test as the panes that get revealed, so the list offers no pane that
    // find_project_pane would reject as unusable.
    if (!usable_pane(panes, workspace, pane)) continue;
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    choices.push_back({pane_table::session_token(session),
                       agent_display_name(pane_table::session_kind_word(session.kind)) + " · " +
                           session_project_label(session),
                       pane});
  }
  return choices;
}

}  // namespace velbrin::scheduled_input
