/*
 * Converts a status reader's activity record into the application's own, moving most strings
 * across instead of copying them. The argument is taken by value and used up; each sub-agent
 * passes through entry_of, which relies on state_of for its state.
 */
#include "agents/status/session_activity_of.h"

namespace velbrin::agents {
namespace {

agent_state::SubAgentState state_of(project_view::AgentThreadState state) {
  switch (state) {
    case project_view::AgentThreadState::Running:
      return agent_state::SubAgentState::Running;
    case project_view::AgentThreadState::Completed:
      return agent_state::SubAgentState::Done;
    case project_view::AgentThreadState::Aborted:
      break;
  }
  // Aborted leaves the switch by break, so it ends as Stopped, as would a value outside the
  // enumerators.
  return agent_state::SubAgentState::Stopped;
}

std::optional<std::string> named(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

agent_state::SubAgentEntry entry_of(project_view::AgentThreadStatus thread) {
  agent_state::SubAgentEntry entry;
  entry.label = thread.task.value_or(thread.name);
  // An empty name becomes no kind, so a thread with neither role nor name has none.
  entry.kind = thread.role ? std::move(thread.role) : named(thread.name);
  entry.detail = std::move(thread.action);
  entry.state = state_of(thread.state);
  return entry;
}

}  // namespace

agent_state::SessionActivity session_activity_of(project_view::SessionActivity activity) {
  agent_state::SessionActivity kept{std::move(activity.summary), std::move(activity.task),
                                    std::move(activity.action), false};
  for (project_view::AgentThreadStatus& thread : activity.subagents)
    kept.subagents.push_back(entry_of(std::move(thread)));
  kept.spawned_agents = std::move(activity.launched_agents);
  kept.spawn_note = std::move(activity.launched_task);
  return kept;
}

}  // namespace velbrin::agents
