/*
 * Commits a plan once under a key made from its planning identifier and answers repeats from the
 * ledger. A request opens and locks the Manager, then looks for an earlier decision under the key;
 * if there is one, the result is rebuilt from it without a new commit. Otherwise the plan becomes
 * a decision that is committed to a copy, its result is rebuilt from the copy by the same code a
 * replay uses, and only then is the decision saved. Rebuilding recounts task revisions from the
 * ledger's decisions and compares them with the record in the rationale, so disagreement between
 * the two ends in conflict.
 */
#include "manager_storage/plan_transaction.h"

#include <limits>
#include <map>
#include <set>

#include "ledger/decision.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/plan_documents.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

auto conflict() { return fail(TransactionErrorCode::Conflict); }

using RevisionMap = std::map<std::string, std::uint64_t, std::less<>>;

// How one change moves the revisions of the tasks it touches.
TransactionResult<> advance_task_revision(RevisionMap& revisions, const Change& change) {
  if (const auto* created = std::get_if<change::CreateTask>(&change)) {
    // A new task starts at revision 1; the assignment also resets an entry already held under that
    // ID.
    revisions[created->id] = 1;
    return {};
  }
  const std::string* revised = nullptr;
  if (const auto* spec = std::get_if<change::ReviseTask>(&change)) revised = &spec->id;
  if (const auto* dependencies = std::get_if<change::ReviseTaskDependencies>(&change))
    revised = &dependencies->task_id;
  // A change that revises no task, such as a new goal or a message, leaves the map as it was.
  if (!revised) return {};
  const auto found = revisions.find(*revised);
  // Revising a task the replay has not seen created is a conflict, as is a counter that would wrap
  // to 0. Looking up with find matters here, since operator[] would add the unknown task at
  // revision 0.
  if (found == revisions.end() || found->second == std::numeric_limits<std::uint64_t>::max())
    return conflict();
  ++found->second;
  return {};
}

// Must be called after advance_task_revision has applied the same change. A plan that creates a
// task and then revises it therefore reports revision 1 for the first operation and 2 for the
// second.
TransactionResult<PlanOperationResult> operation_result_of_change(const RevisionMap& revisions,
                                                                  const Change& change) {
  namespace po = plan_operation;
  if (const auto* goal = std::get_if<change::CreateGoal>(&change))
    return PlanOperationResult(po::CreateGoal{goal->id});
  auto revision_of = [&](const std::string& task) -> TransactionResult<std::uint64_t> {
    const auto found = revisions.find(task);
    if (found == revisions.end()) return conflict();
    return found->second;
  };
  if (const auto* task = std::get_if<change::CreateTask>(&change)) {
    auto revision = revision_of(task->id);
    if (!revision) return fail(revision.error());
    return PlanOperationResult(po::CreateTask{task->id, *revision});
  }
  if (const auto* spec = std::get_if<change::ReviseTask>(&change)) {
    auto revision = revision_of(spec->id);
    if (!revision) return fail(revision.error());
    return PlanOperationResult(po::ReviseTask{spec->id, *revision});
  }
  if (const auto* dependencies = std::get_if<change::ReviseTaskDependencies>(&change)) {
    auto revision = revision_of(dependencies->task_id);
    if (!revision) return fail(revision.error());
    return PlanOperationResult(po::ReviseTaskDependencies{dependencies->task_id, *revision});
  }
  return conflict();
}

// Replays the task revisions of every decision before the target and of the target's first
// `count` changes; each of those changes must give the recorded result.
TransactionResult<> rebuild_operation_results(const std::vector<DecisionRequest>& decisions,
                                              const DecisionRequest& target, const PlanRecord& record) {
  // Counting starts at the ledger's first decision and ends inside the target, so the result holds
  // the revisions of that moment. A task revised again by a later decision does not alter what a
  // replay answers.
  RevisionMap revisions;
  auto found = decisions.begin();
  for (; found != decisions.end() && found->source_event != target.source_event; ++found) {
    for (const Change& change : found->changes)
      if (auto advanced = advance_task_revision(revisions, change); !advanced) return advanced;
  }
  // The source event only finds the position; the decision there must then equal the target as a
  // whole.
  if (found == decisions.end() || *found != target) return conflict();
  const std::size_t count = record.operations.size();
  // Guards the indexing below, and also the subspan in build_plan_result, which starts at this
  // same count.
  if (target.changes.size() < count) return conflict();
  for (std::size_t i = 0; i < count; ++i) {
    if (auto advanced = advance_task_revision(revisions, target.changes[i]); !advanced) return advanced;
    auto result = operation_result_of_change(revisions, target.changes[i]);
    if (!result || *result != record.operations[i]) return conflict();
  }
  return {};
}

}  // namespace

// The changes after the operations: answers to the resolved questions, then the resolution.
TransactionResult<MessageResults> rebuild_message_results(const ManagerLedgerState& ledger,
                                                          const std::string& key,
                                                          std::span<const Change> changes) {
  // No changes after the operations means that the plan handled no messages. If there are some,
  // the last must be the resolution.
  if (changes.empty()) return MessageResults{};
  const auto* last = std::get_if<change::Message>(&changes.back());
  const auto* resolve = last ? std::get_if<message_event::ResolveInbox>(&last->event) : nullptr;
  // With the resolution taking one of the 17 places, at most 16 answers can come before it.
  if (!resolve || resolve->messages.empty() || changes.size() > 17) return conflict();
  auto resolved = resolve_inbox_refs(ledger, resolve->messages);
  if (!resolved) return conflict();
  for (const ManagerMessage* message : *resolved) {
    const auto* by = std::get_if<processing::Resolved>(&message->processing);
    // A message resolved under another decision's key does not prove this one.
    if (!by || by->source_event != key) return conflict();
  }
  MessageResults results{resolve->messages, {}};
  // Both sets hold views into the drafts in `changes`, so they must not outlive it. They refuse a
  // second answer to one question and a second use of one reply ID.
  std::set<std::string_view> answered;
  std::set<std::string_view> replies;
  for (const Change& change : changes.first(changes.size() - 1)) {
    const auto* message = std::get_if<change::Message>(&change);
    const auto* appended = message ? std::get_if<message_event::Append>(&message->event) : nullptr;
    if (!appended) return conflict();
    const MessageDraft& draft = appended->draft;
    const auto* answer = std::get_if<message_kind::Answer>(&draft.kind);
    if (!answer || draft.direction != MessageDirection::Outbox || !answered.insert(answer->question).second ||
        !replies.insert(draft.id).second || draft.id.starts_with("run-receipt-notification:"))
      return conflict();
    const ManagerMessage* question = nullptr;
    // The resolved messages stand in the order of the references, so index i means the same
    // message in both lists. If no ID matches, the answer is to a question this decision did not
    // resolve, and the null pointer leads to conflict.
    for (std::size_t i = 0; i < resolve->messages.size(); ++i)
      if (resolve->messages[i].id == answer->question) question = (*resolved)[i];
    if (!question || !std::holds_alternative<message_kind::Question>(question->draft.kind) ||
        question->draft.attribution != draft.attribution)
      return conflict();
    const auto stored = ledger.messages.find(draft.id);
    // The ledger must still hold the reply exactly as the decision drafted it; the sequence in the
    // returned reference comes from that stored message.
    if (stored == ledger.messages.end() || stored->second.draft != draft) return conflict();
    results.queued_answers.push_back(MessageRef{draft.id, stored->second.sequence, draft.attribution});
  }
  return results;
}

namespace {

// The scope must hold an absolute, normalised folder and still name the Manager's record.
bool scope_directory_is_normal(const std::filesystem::path& directory) {
  // lexically_normal works on the path's text without touching the disk: registry/x/../y becomes
  // registry/y before the comparison.
  return directory.is_absolute() && same_path(directory.lexically_normal(), directory);
}

}  // namespace

TransactionResult<PlanResult> build_plan_result(const WorkspaceSnapshot& manager,
                                                const DecisionRequest& decision, std::string_view planning_id,
                                                bool historical) {
  auto record = read_plan_record(decision.rationale);
  if (!record) return fail(record.error());
  const std::string key = std::string(kPlanKeyPrefix) + std::string(planning_id);
  // For the planning identifier "p1", both identifiers of the decision must be "manager-plan:p1".
  // The Manager may have moved on since the recorded configuration revision, but cannot be behind
  // it.
  if (record->planning_id != planning_id || decision.operation_id != key || decision.source_event != key ||
      manager.revision < record->configuration_revision)
    return conflict();
  const auto operation = find_operation(manager.ledger, key);
  // A decision that expected ledger revision 7 must have produced 8. The maximum is refused before
  // the addition, which would otherwise wrap to 0. An operation that prepared runs does not count
  // as a plan.
  if (!operation || !operation->prepared_runs.empty() ||
      decision.expected_revision == std::numeric_limits<std::uint64_t>::max() ||
      operation->revision != decision.expected_revision + 1)
    return conflict();
  // Has to succeed before the subspan below, because it proves that the decision has at least as
  // many changes as the record has operations.
  if (auto rebuilt = rebuild_operation_results(manager.ledger.decisions, decision, *record); !rebuilt)
    return fail(rebuilt.error());
  auto messages = rebuild_message_results(manager.ledger, key,
                                          std::span(decision.changes).subspan(record->operations.size()));
  if (!messages) return fail(messages.error());
  return PlanResult{historical,
                    record->configuration_revision,
                    operation->revision,
                    std::string(planning_id),
                    std::move(record->operations),
                    std::move(messages->resolved),
                    std::move(messages->queued_answers),
                    "saved",
                    false};
}

TransactionResult<OpenManager> open_transaction_manager(const PlanningScope& scope) {
  if (!scope_directory_is_normal(scope.registry_directory)) return fail(TransactionErrorCode::ScopeChanged);
  auto preliminary = open_manager_for_update(scope.registry_directory, scope.manager_id);
  if (!preliminary) return fail(transaction_error_code(preliminary.error()));
  // Compared before the locked open and again after it, since the record found for this ID could
  // change between the two opens.
  if (!same_path(*preliminary, scope.manager_record_path)) return fail(TransactionErrorCode::ScopeChanged);
  auto open = open_locked_manager(scope.registry_directory, scope.manager_id);
  if (!open) return fail(transaction_error_code(open.error()));
  if (!same_path(open->record_path, scope.manager_record_path))
    return fail(TransactionErrorCode::ScopeChanged);
  return std::move(*open);
}

TransactionResult<PlanResult> handle_manager_plan(const PlanningScope& scope, PlanRequest request) {
  // Checked before the identifier becomes part of a ledger key.
  if (!valid_transaction_identifier(request.planning_id)) return fail(TransactionErrorCode::InvalidRequest);
  auto open = open_transaction_manager(scope);
  if (!open) return fail(open.error());

  const std::string key = std::string(kPlanKeyPrefix) + request.planning_id;
  // The search uses the snapshot opened under the lock, which is held until this function returns.
  // On a hit the operations in the request are not looked at; only its identifier decides the
  // answer.
  if (const DecisionRequest* earlier = find_decision_by_key(open->snapshot.ledger, key)) {
    auto replayed = build_plan_result(open->snapshot, *earlier, request.planning_id, true);
    if (!replayed) return replayed;
    if (auto measured = measure_plan_result(*replayed); !measured) return fail(measured.error());
    return replayed;
  }
  auto decision = build_plan_decision(open->snapshot, request);
  if (!decision) return fail(decision.error());

  // A dry run on a copy proves the decision and gives the result before anything is saved.
  WorkspaceSnapshot dry_run = open->snapshot;
  auto outcome = commit_decision(dry_run, dry_run.revision, *decision);
  if (!outcome)
    return fail(
        transaction_error_code(ManagerStorageError(storage_error::Workspace{std::move(outcome.error())})));
  // Nothing has been saved yet, so a plan that would prepare runs is refused without a trace in
  // the stored ledger.
  if (!outcome->prepared_runs.empty()) return conflict();
  // Takes the last decision of the copy as the one just committed; build_plan_result checks its
  // key and revision, so a different one would be a conflict.
  auto result = build_plan_result(dry_run, dry_run.ledger.decisions.back(), request.planning_id, false);
  if (!result) return result;
  // The size check has to precede the save. After it, a result over the cap would report a failure
  // for a plan that is already committed.
  if (auto measured = measure_plan_result(*result); !measured) return fail(measured.error());

  auto saved = commit_host_decision(*open, dry_run.revision, std::move(*decision));
  if (!saved) return fail(transaction_error_code(saved.error()));
  return result;
}

}  // namespace velbrin::manager
