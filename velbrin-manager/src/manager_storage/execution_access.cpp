/*
 * Holds the checks that execution commands share: opening a Manager, locking it again later, and
 * testing a run or a task against the loaded record. execution_open_manager yields a ManagerScope,
 * and lock_execution_manager takes that scope back and hands out an OpenManager only while the
 * same paths still resolve. The two check functions take no lock of their own, so their caller
 * must hold the one under which the snapshot was loaded. The first failing test decides which
 * WireCode is returned.
 */
#include "manager_storage/execution_access.h"

#include <algorithm>

#include "ledger/change_rules.h"
#include "ledger/run_checks.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

// Compares against explicit ASCII ranges, so the result does not depend on the locale and bytes of
// multi-byte UTF-8 characters are refused. A colon is refused too, so an id cannot imitate the
// colon that ends a decision key prefix.
bool is_execution_request_id(std::string_view id) {
  return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_';
  });
}

// Every alternative not tested here ends as unavailable, so a new storage error compiles without a
// change and is reported that way.
WireCode execution_storage_code(const ManagerStorageError& error) {
  if (std::holds_alternative<storage_error::Busy>(error)) return wire_code::kBusy;
  if (std::holds_alternative<storage_error::TooLarge>(error)) return wire_code::kTooLarge;
  if (std::holds_alternative<storage_error::Ledger>(error) ||
      std::holds_alternative<storage_error::Workspace>(error))
    return wire_code::kConflict;
  return wire_code::kUnavailable;
}

ExecutionResultOr<ManagerScope> execution_open_manager(const std::filesystem::path& configured_root,
                                                       std::string manager_id) {
  if (!configured_root.is_absolute()) return fail(wire_code::kInvalidRequest);
  auto root = canonicalize(configured_root);
  if (!root) return fail(wire_code::kUnavailable);
  auto record_path = open_manager_for_update(*root, manager_id);
  if (!record_path) return fail(execution_storage_code(record_path.error()));
  return ManagerScope{std::move(*root), std::move(manager_id), std::move(*record_path)};
}

ExecutionResultOr<OpenManager> lock_execution_manager(const ManagerScope& scope) {
  // The stored root was canonical when the scope was made, so an unchanged root resolves to
  // itself; a different result means that a path component now leads elsewhere.
  auto root = canonicalize(scope.registry_root);
  if (!root || !same_path(*root, scope.registry_root)) return fail(wire_code::kScopeChanged);
  auto record_path = open_manager_for_update(scope.registry_root, scope.manager_id);
  if (!record_path) return fail(execution_storage_code(record_path.error()));
  if (!same_path(*record_path, scope.record_path)) return fail(wire_code::kScopeChanged);
  auto open = open_locked_manager(scope.registry_root, scope.manager_id);
  if (!open) return fail(execution_storage_code(open.error()));
  // The earlier comparison ran before the lock was held, so the record path is compared again on
  // the Manager that was really opened.
  if (!same_path(open->record_path, scope.record_path)) return fail(wire_code::kScopeChanged);
  return std::move(*open);
}

ExecutionResultOr<> check_run_reference(const ManagerScope& scope,
                                        const std::map<std::string, Run, std::less<>>& runs,
                                        const RunRef& ref) {
  const auto found = runs.find(ref.run_id);
  if (found == runs.end()) return fail(wire_code::kNotFound);
  const Run& run = found->second;
  // A known run id with another launch or task revision, say 2 where the run holds 3, is a
  // conflict and not a missing run.
  if (run.task_revision != ref.task_revision || run.session.launch_id != ref.launch_id)
    return fail(wire_code::kConflict);
  if (!check_worker_input(scope.manager_id, scope.record_path, ref, run))
    return fail(wire_code::kScopeChanged);
  if (run.receipt_location &&
      !same_path(std::filesystem::path(run.receipt_location->manager_record_path), scope.record_path))
    return fail(wire_code::kScopeChanged);
  return {};
}

ExecutionResultOr<> check_execution_preconditions(const WorkspaceSnapshot& record,
                                                  const ExecutionPreviewRequest& request) {
  const ManagerLedgerState& ledger = record.ledger;
  // Revisions are compared first, so a caller with an outdated view is told so before any answer
  // about the task itself.
  if (request.expected_configuration_revision != record.revision) return fail(wire_code::kStaleConfiguration);
  if (request.expected_ledger_revision != ledger.revision()) return fail(wire_code::kStaleLedger);
  const auto task = ledger.tasks.find(request.task_id);
  if (task == ledger.tasks.end()) return fail(wire_code::kNotFound);
  // Zero is the default of an unfilled request and is refused outright.
  if (request.task_revision == 0 || request.task_revision != task->second.current_revision())
    return fail(wire_code::kStaleRevision);
  if (!record.projects.contains(task->second.project_id)) return fail(wire_code::kMissingProject);
  if (task->second.phase == TaskPhase::accepted || live_run_of_task(ledger, request.task_id))
    return fail(wire_code::kAlreadyPending);
  auto dependencies = evaluate_dependency_acceptance(ledger, request.task_id, request.task_revision);
  if (!dependencies) return fail(wire_code::kConflict);
  if (!dependencies->pending.empty()) return fail(wire_code::kDependenciesPending);
  return {};
}

}  // namespace velbrin::manager
