/*
 * Connects the execution service to the host by passing requests on: agent detection to the
 * launcher, context building to the Manager's context code, and an intent to one of three commit
 * functions chosen by transport. Two enum translations sit in between, because the launcher and
 * the Manager have separate agent types. The host description held by the environment feeds
 * detection alone.
 */
#include "manager_storage/host_execution.h"

#include "agent_launch/native_agent.h"
#include "manager_context/execution_context.h"
#include "manager_storage/fresh_local_intent.h"

namespace velbrin::manager {
namespace {

project_view::AgentKind program_kind(ManagerAgentKind agent) {
  switch (agent) {
    case ManagerAgentKind::ClaudeCode:
      return project_view::AgentKind::ClaudeCode;
    case ManagerAgentKind::Codex:
      return project_view::AgentKind::Codex;
    case ManagerAgentKind::OpenCode:
      break;
  }
  return project_view::AgentKind::OpenCode;
}

// A launcher kind without a case here comes back as OpenCode, so a new agent needs a case in both
// translations.
ManagerAgentKind manager_kind(project_view::AgentKind agent) {
  switch (agent) {
    case project_view::AgentKind::ClaudeCode:
      return ManagerAgentKind::ClaudeCode;
    case project_view::AgentKind::Codex:
      return ManagerAgentKind::Codex;
    default:
      break;
  }
  return ManagerAgentKind::OpenCode;
}

// The interactive task text has one form per agent: the second is Codex's.
int interactive_text_form(ManagerAgentKind agent) { return agent == ManagerAgentKind::Codex ? 1 : 0; }

}  // namespace

ManagerAgentKind HostExecutionEnvironment::detect_installed_agent(ManagerAgentKind fallback) const {
  return manager_kind(agent_launch::pick_native_agent(program_kind(fallback), host_));
}

ExecutionResultOr<TaskContext> HostExecutionEnvironment::build_execution_context(
    const std::filesystem::path& registry_root, const WorkspaceSnapshot& record,
    std::string_view task_id) const {
  // The namespace must be spelled out: inside the member the bare name finds the member itself,
  // and the call would recurse without end.
  return manager::build_execution_context(registry_root, record, task_id);
}

StorageResult<PreparedIntent> HostExecutionIntentHandler::commit_intent(
    ExecutionTransport transport, ManagerAgentKind agent, OpenManager& open,
    const projects::ProjectCatalog& catalog, const FreshLocalIntent& intent,
    const std::filesystem::path& state_directory) const {
  const HostFreshIntentServices services;
  switch (transport) {
    case ExecutionTransport::interactive:
      return commit_interactive_fresh_intent(open, catalog, intent, state_directory, services,
                                             interactive_text_form(agent), agent);
    case ExecutionTransport::native_command:
      return commit_fresh_command_intent(open, catalog, intent, state_directory, agent);
    case ExecutionTransport::tui:
      break;
  }
  // The agent is not passed on, so a tui intent is committed the same way whatever agent the
  // caller names.
  return commit_local_claude_intent(open, catalog, intent, state_directory, services);
}

}  // namespace velbrin::manager
