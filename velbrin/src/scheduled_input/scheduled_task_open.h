#pragma once

// Opening what a scheduled record belongs to from the scheduled tasks panel: the live pane of its
// session, the agent session resumed in its project, or a new agent in its project; and the live
// sessions a paused plan can resume on.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model_providers/state.h"
#include "panes/pane_grids.h"
#include "runtime/look_state.h"
#include "runtime/task.h"
#include "scheduled_input/schedule_records.h"
#include "scheduled_input/scheduled_binding.h"
#include "scheduled_input/slices.h"
#include "stores/scheduled_project.h"

namespace velbrin::scheduled_input {

namespace task_session {
struct LivePane {
  dock::PaneId pane;
  friend bool operator==(const LivePane&, const LivePane&) = default;
};
struct Resume {
  std::string session_id;
  stores::ProjectLocation project;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  friend bool operator==(const Resume&, const Resume&) = default;
};
struct NoContext {
  friend bool operator==(const NoContext&, const NoContext&) = default;
};
}  // namespace task_session
using TaskSession = std::variant<task_session::LivePane, task_session::Resume, task_session::NoContext>;

inline constexpr std::string_view kNoTaskContext = "This task did not record its session/project context.";

// `targets` holds the record's pane.
TaskSession resolve_task_session(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                 const catalog_state::ProjectCatalogState& catalog,
                                 const agent_state::AgentsState& agents, const agents::TargetIndex& targets,
                                 const stores::ScheduledInput& record);

// A session resumed or an agent started for the record comes up in a new pane of the panel's
// window, sized on `content`.
runtime::Task resume_task_session(const ScheduleSlices& slices, const panes::WindowContentView& content,
                                  std::string_view id);
runtime::Task open_task_session(const ScheduleSlices& slices, const panes::WindowContentView& content,
                                std::string_view id, session::AgentKind agent);

// Every live agent session a record could be bound to, in table order: "{agent} · {project label}".
std::vector<SessionChoice> scheduled_session_choices(const runtime::PanesState& panes,
                                                     const runtime::WorkspaceState& workspace);

}  // namespace velbrin::scheduled_input
