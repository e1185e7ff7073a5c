#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "manager_storage/execution_preview.h"

namespace velbrin::manager {

inline constexpr std::string_view kFreshLocalRationale =
    "host allocated a fresh local Claude intent; no external execution";

// What a transport handler is given to prepare one run.
struct FreshLocalIntent {
  std::string manager_id;
  std::string task_id;
  std::string input;  // the saved task context record
  std::string source_event;
  std::string operation_id;
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
  std::uint64_t task_revision = 0;
};

struct PreparedIntent {
  RunRef run;
  DecisionOutcome outcome;
  bool stored = false;  // an earlier decision under the same key answered instead
};

// Commits the run preparation of one transport on the held Manager.
class ExecutionIntentHandler {
 public:
  virtual ~ExecutionIntentHandler() = default;
  virtual StorageResult<PreparedIntent> commit_intent(ExecutionTransport transport, ManagerAgentKind agent,
                                                      OpenManager& open,
                                                      const projects::ProjectCatalog& catalog,
                                                      const FreshLocalIntent& intent,
                                                      const std::filesystem::path& state_directory) const = 0;
};

// Proves that nothing the preview relied on changed, saves the task context and commits one run
// preparation; a request identifier already committed answers with its first result.
ExecutionResultOr<ExecutionResult> execution_run(const ManagerScope& scope, std::string_view request_id,
                                                 const std::optional<ExecutionTicket>& ticket,
                                                 const ExecutionEnvironment& environment,
                                                 const ExecutionIntentHandler& handler);

}  // namespace velbrin::manager
