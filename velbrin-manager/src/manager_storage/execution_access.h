#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "ledger/ledger_state.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/worker_input.h"

namespace velbrin::manager {

// The answer of a failed execution command: one snake_case code, never a sentence.
using WireCode = std::string_view;

namespace wire_code {
inline constexpr WireCode kInvalidRequest = "invalid_request";
inline constexpr WireCode kUnavailable = "unavailable";
inline constexpr WireCode kBusy = "busy";
inline constexpr WireCode kTooLarge = "too_large";
inline constexpr WireCode kConflict = "conflict";
inline constexpr WireCode kScopeChanged = "scope_changed";
inline constexpr WireCode kNotFound = "not_found";
inline constexpr WireCode kStaleConfiguration = "stale_configuration";
inline constexpr WireCode kStaleLedger = "stale_ledger";
inline constexpr WireCode kStaleRevision = "stale_revision";
inline constexpr WireCode kMissingProject = "missing_project";
inline constexpr WireCode kAlreadyPending = "execution_already_pending";
inline constexpr WireCode kDependenciesPending = "execution_dependencies_pending";
}  // namespace wire_code

template <class T = void>
using ExecutionResultOr = expected<T, WireCode>;

// Decision keys: the command's prefix and its request identifier.
inline constexpr std::string_view kRunKeyPrefix = "manager-execution:";
inline constexpr std::string_view kStopKeyPrefix = "manager-execution-stop:";
inline constexpr std::string_view kRetireKeyPrefix = "manager-execution-retire:";

// The answer of run, retire and confirm stopped.
struct ExecutionResult {
  std::string request_id;
  RunRef run;
  std::uint64_t ledger_revision = 0;
  bool historical = false;
  bool delivery_attempted = false;
  friend bool operator==(const ExecutionResult&, const ExecutionResult&) = default;
};

struct ExecutionPreviewRequest {
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
  std::string task_id;
  std::uint64_t task_revision = 0;
};

ExecutionResultOr<ManagerScope> execution_open_manager(const std::filesystem::path& configured_root,
                                                       std::string manager_id);
// Opens the scope's Manager under its storage lock, proved to be the same Manager in the same place.
ExecutionResultOr<OpenManager> lock_execution_manager(const ManagerScope& scope);
WireCode execution_storage_code(const ManagerStorageError& error);

// 1 to 128 bytes of ASCII letters, digits, "-", "." and "_".
bool is_execution_request_id(std::string_view id);

ExecutionResultOr<> check_run_reference(const ManagerScope& scope,
                                        const std::map<std::string, Run, std::less<>>& runs,
                                        const RunRef& run);
ExecutionResultOr<> check_execution_preconditions(const WorkspaceSnapshot& record,
                                                  const ExecutionPreviewRequest& request);

}  // namespace velbrin::manager
