/*
 * Closes runs by retiring them or confirming their stop, and collects what a run's agent
 * published. Both closing commands validate the request, lock the Manager and look for a decision
 * stored under a key built from the request id; they then either replay its answer or check
 * revisions and commit a new decision. The lookup must come before the revision checks, because a
 * repeated request may carry revisions that the first commit has outdated. Collection needs the
 * lock only to check the run.
 */
#include "manager_storage/execution_close.h"

#include "ledger/ledger_text.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/shared_helpers.h"

namespace velbrin::manager {

namespace {

constexpr std::string_view kRetireRationale =
    "user cancelled an unused execution preparation; no native stop or input";
constexpr std::string_view kStopRationale = "user confirmed the native task and its known child have stopped";

// Returns a pointer into the decision, valid only as long as the decision lives; null when it
// holds no change, several changes or one of another type.
template <class C>
const C* single_change(const DecisionRequest& decision) {
  if (decision.changes.size() != 1) return nullptr;
  return std::get_if<C>(&decision.changes.front());
}

// A stored decision under the key must be this command's own; it is answered again.
template <class C>
ExecutionResultOr<ExecutionResult> replay(const ManagerScope& scope, const OpenManager& open,
                                          const std::string& key, const std::string& request_id,
                                          const DecisionRequest& decision, bool check_operation) {
  const C* change = single_change<C>(decision);
  // With check_operation set, the stored operation id must equal the key too, which holds for
  // decisions written by commit() because it passes the key for both fields.
  if (!change || (check_operation && decision.operation_id != key)) return fail(wire_code::kConflict);
  if (auto reference = check_run_reference(scope, open.snapshot.ledger.runs, change->run); !reference)
    return fail(reference.error());
  const auto outcome = open.snapshot.ledger.outcomes.find(key);
  if (outcome == open.snapshot.ledger.outcomes.end()) return fail(wire_code::kConflict);
  // The revision is the one recorded for the first commit, not the ledger's current one; the flags
  // mean historical and no delivery attempted.
  return ExecutionResult{request_id, change->run, outcome->second.revision, true, false};
}

// Tests the configuration, then the ledger, then the run, so an expected ledger revision of 7
// against a loaded 8 gives stale_ledger even if the run is also gone.
ExecutionResultOr<> check_fresh(const ManagerScope& scope, const OpenManager& open,
                                std::uint64_t configuration, std::uint64_t ledger, const RunRef& run) {
  if (configuration != open.snapshot.revision) return fail(wire_code::kStaleConfiguration);
  if (ledger != open.snapshot.ledger.revision()) return fail(wire_code::kStaleLedger);
  return check_run_reference(scope, open.snapshot.ledger.runs, run);
}

// Callers must hold the lock and have passed check_fresh. The expected revisions are handed on to
// commit_host_decision along with the change, and its storage error is translated into a WireCode.
ExecutionResultOr<ExecutionResult> commit(OpenManager& open, const std::string& key,
                                          std::uint64_t configuration, std::uint64_t ledger,
                                          std::string_view rationale, Change change,
                                          const std::string& request_id, const RunRef& run) {
  auto outcome = commit_host_decision(
      open, configuration, DecisionRequest{key, key, ledger, std::string(rationale), {std::move(change)}});
  if (!outcome) return fail(execution_storage_code(outcome.error()));
  return ExecutionResult{request_id, run, outcome->revision, false, false};
}

}  // namespace

ExecutionResultOr<ExecutionResult> execution_retire(const ManagerScope& scope,
                                                    const RetirePreparationRequest& request) {
  if (!is_execution_request_id(request.request_id)) return fail(wire_code::kInvalidRequest);
  auto open = lock_execution_manager(scope);
  if (!open) return fail(open.error());
  // Each command has its own prefix, so the same request id may serve a retirement and a stop
  // without the two keys colliding: "a1" becomes "manager-execution-retire:a1" here.
  const std::string key = std::string(kRetireKeyPrefix) + request.request_id;
  if (const DecisionRequest* stored = find_decision_by_key(open->snapshot.ledger, key))
    return replay<change::RetireUnattemptedRun>(scope, *open, key, request.request_id, *stored, true);
  if (auto fresh = check_fresh(scope, *open, request.expected_configuration_revision,
                               request.expected_ledger_revision, request.run);
      !fresh)
    return fail(fresh.error());
  return commit(*open, key, request.expected_configuration_revision, request.expected_ledger_revision,
                kRetireRationale, change::RetireUnattemptedRun{request.run}, request.request_id, request.run);
}

ExecutionResultOr<ExecutionResult> execution_confirm_stopped(const ManagerScope& scope,
                                                             const ConfirmStoppedRequest& request) {
  if (!is_execution_request_id(request.request_id)) return fail(wire_code::kInvalidRequest);
  // The limit counts bytes, not characters: 4096 pass and 4097 are refused. Testing this before
  // locking keeps a malformed request from touching the Manager.
  if (is_blank(request.evidence) || request.evidence.size() > kStopEvidenceLimit)
    return fail(wire_code::kInvalidRequest);
  auto open = lock_execution_manager(scope);
  if (!open) return fail(open.error());
  const std::string key = std::string(kStopKeyPrefix) + request.request_id;
  // The last argument is false, so a stored decision under this key need only hold a single
  // ConfirmStopped change; its operation id is not compared.
  if (const DecisionRequest* stored = find_decision_by_key(open->snapshot.ledger, key))
    return replay<change::ConfirmStopped>(scope, *open, key, request.request_id, *stored, false);
  if (auto fresh = check_fresh(scope, *open, request.expected_configuration_revision,
                               request.expected_ledger_revision, request.run);
      !fresh)
    return fail(fresh.error());
  const auto run = open->snapshot.ledger.runs.find(request.run.run_id);
  if (run == open->snapshot.ledger.runs.end()) return fail(wire_code::kNotFound);
  // The user's word is not enough: the ledger must already show that the run's command exited. A
  // run without a command is refused as well.
  if (!run->second.command || !run->second.command->exited) return fail(WireCode("execution_not_stopped"));
  return commit(*open, key, request.expected_configuration_revision, request.expected_ledger_revision,
                kStopRationale, change::ConfirmStopped{request.run, request.evidence}, request.request_id,
                request.run);
}

ExecutionResultOr<ExecutionCollection> execution_collect(const ManagerScope& scope, const RunRef& run,
                                                         const ReceiptIntake& intake) {
  {
    // The inner block ends the lifetime of the opened Manager and its lock. The intake calls below
    // run their own transactions, which would meet this lock if it were still held.
    auto open = lock_execution_manager(scope);
    if (!open) return fail(open.error());
    if (auto reference = check_run_reference(scope, open->snapshot.ledger.runs, run); !reference)
      return fail(reference.error());
  }
  ExecutionCollection collection;
  // No runtime of the service owns the run's native process, so nothing observes it.
  collection.observations = CollectionLane{std::nullopt, WireCode("owned_runtime_unavailable"), false};
  // The condition tests whether a count is present, not its value, so zero receipts still make a
  // finished lane; only an absent count is reported as an error.
  if (auto receipts = intake.collect_receipts(scope, run)) {
    collection.receipts = CollectionLane{*receipts, std::nullopt, true};
  } else {
    collection.receipts = CollectionLane{std::nullopt, WireCode("receipt_intake_unavailable"), false};
  }
  // An inbox that could not be opened becomes a default Count, giving 0 committed and an error. A
  // lane stopped midway keeps its progress: 3 committed but unfinished yields both the 3 and
  // message_intake_unavailable.
  const auto messages = intake.collect_messages(scope, run).value_or(ReceiptIntake::Count{});
  collection.messages =
      CollectionLane{messages.committed,
                     messages.finished ? std::nullopt : std::optional<WireCode>("message_intake_unavailable"),
                     messages.finished};
  const auto notifications = intake.check_notifications(scope, run);
  collection.notifications = CollectionLane{
      notifications.committed,
      notifications.finished ? std::nullopt : std::optional<WireCode>("notification_intake_unavailable"),
      notifications.finished};
  return collection;
}

}  // namespace velbrin::manager
