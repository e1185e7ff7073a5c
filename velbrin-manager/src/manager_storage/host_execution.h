#pragma once

// The execution service's real outside world: which agent programs are installed, the task
// context built from the Manager's saved project context, and the run preparation each
// transport commits.

#include "agent_launch/host_lookup.h"
#include "manager_storage/execution_run.h"

namespace velbrin::manager {

class HostExecutionEnvironment final : public ExecutionEnvironment {
 public:
  // `host` says where agent programs are looked for.
  explicit HostExecutionEnvironment(
      agent_launch::HostEnvironment host = agent_launch::HostEnvironment::current())
      : host_(std::move(host)) {}
  ManagerAgentKind detect_installed_agent(ManagerAgentKind fallback) const override;
  ExecutionResultOr<TaskContext> build_execution_context(const std::filesystem::path& registry_root,
                                                         const WorkspaceSnapshot& record,
                                                         std::string_view task_id) const override;

 private:
  agent_launch::HostEnvironment host_;
};

// tui: a receipt-aware local Claude Code run; interactive: a command run of the ticket's agent
// driven turn by turn; native_command: a command run whose output is read as JSON lines.
class HostExecutionIntentHandler final : public ExecutionIntentHandler {
 public:
  StorageResult<PreparedIntent> commit_intent(ExecutionTransport transport, ManagerAgentKind agent,
                                              OpenManager& open, const projects::ProjectCatalog& catalog,
                                              const FreshLocalIntent& intent,
                                              const std::filesystem::path& state_directory) const override;
};

}  // namespace velbrin::manager
