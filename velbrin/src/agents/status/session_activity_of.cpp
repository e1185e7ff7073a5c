#include "agents/status/session_activity_of.h"

namespace velbrin::agents {
namespace {

SubAgentState state_of(project_view::AgentThreadState state) {
  switch (state) {
    case project_view::AgentThreadState::Running:
      return SubAgentState::Running;
    case project_view::AgentThreadState::Completed:
      return SubAgentState::Done;
    case project_view::AgentThreadState::Aborted:
      break;
  }
  return SubAgentState::Stopped;
}

std::optional<std::string> named(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

SubAgentEntry entry_of(project_view::AgentThreadStatus thread) {
  SubAgentEntry entry;
  entry.label = thread.task.value_or(thread.name);
  entry.kind = thread.role ? std::move(thread.role) : named(thread.name);
  entry.detail = std::move(thread.action);
  entry.state = state_of(thread.state);
  return entry;
}

}  // namespace

SessionActivity session_activity_of(project_view::SessionActivity activity) {
  SessionActivity kept{std::move(activity.summary), std::move(activity.task), std::move(activity.action),
                       false};
  for (project_view::AgentThreadStatus& thread : activity.subagents)
    kept.subagents.push_back(entry_of(std::move(thread)));
  kept.spawned_agents = std::move(activity.launched_agents);
  kept.spawn_note = std::move(activity.launched_task);
  return kept;
}

}  // namespace velbrin::agents
