#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manager_records/agent_kind.h"
#include "manager_records/context_records.h"

namespace velbrin::manager {

enum class ExecutionTransport : std::uint8_t { tui, interactive, native_command };
inline constexpr std::string_view kExecutionTransportNames[] = {"tui", "interactive", "native_command"};

inline constexpr std::string_view kSavedContextFormat = "velbrin-task-context-v1";

// The task context a prepared run works from: the run's saved input.
struct SavedContext {
  std::optional<ExecutionTransport> transport;  // the member is left out when absent
  std::string format{kSavedContextFormat};
  std::string request_id;
  std::uint64_t configuration_revision = 0;
  std::uint64_t previous_ledger_revision = 0;
  std::string task_id;
  std::uint64_t task_revision = 0;
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;
  TaskContext context;
  friend bool operator==(const SavedContext&, const SavedContext&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::ExecutionTransport);
VELBRIN_JSON_CODEC(manager::SavedContext);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// The compact record; fails only when the context cannot be written.
expected<std::string, IoError> write_task_context_record(const SavedContext& record);
manager_json::ReadResult<SavedContext> read_saved_context(std::string_view text);
// Null or absent reads as none.
manager_json::ReadResult<std::optional<ExecutionTransport>> read_saved_transport(
    manager_json::TextReader& reader);

}  // namespace velbrin::manager
