/*
 * Resolves inbox messages and queues answers as a single ledger decision, keyed by processing
 * identifier. handle_manager_resolve opens the Manager, then either replays the decision already
 * filed under the key or builds a new one. A new decision is committed to a copied snapshot first,
 * and its result is rebuilt and measured there before the real commit. build_resolve_decision
 * stores a small record in the decision's rationale, which build_resolution_result reads back, so
 * fresh and replayed requests share one path to their result.
 */
#include "manager_storage/resolution_transaction.h"

#include <limits>
#include <set>

#include "ledger/decision.h"
#include "ledger/ledger_text.h"
#include "manager_json/json_writer.h"
#include "manager_storage/plan_documents.h"
#include "manager_storage/record_transactions.h"

namespace velbrin::manager {

namespace {

// Applies to messages and to answers separately: 16 of each pass, a 17th of either is refused.
constexpr std::size_t kListLimit = 16;
// Both text limits count bytes, not characters, and the limit itself is still allowed.
constexpr std::size_t kReplyIdLimit = 256;
constexpr std::size_t kBodyLimit = 65'536;

auto refuse(TransactionErrorCode code) { return fail(code); }

// A reply identifier becomes a ledger message identifier, so callers may not choose one under
// these prefixes.
bool reserved_reply_id(std::string_view id) {
  return id.starts_with("run-receipt-notification:") || id.starts_with("manager-request-message:");
}

// Turns each answer into an outbox message. `messages` must run parallel to `request.messages`,
// since a question is found by its index in one list and read from the other.
TransactionResult<std::vector<Change>> answer_changes(const ManagerLedgerState& ledger,
                                                      const ResolveRequest& request,
                                                      const std::vector<const ManagerMessage*>& messages) {
  std::set<std::string_view> questions;
  std::set<std::string_view> replies;
  std::vector<Change> changes;
  for (const ResolveAnswer& answer : request.answers) {
    // Both inserts detect duplicates within the request: a question gets at most one answer, and a
    // reply identifier is used once. The sets hold views into `request`, which outlives them.
    if (!questions.insert(answer.question_id).second || !replies.insert(answer.reply_id).second ||
        is_blank(answer.reply_id) || answer.reply_id.size() > kReplyIdLimit ||
        reserved_reply_id(answer.reply_id) || is_blank(answer.body) || answer.body.size() > kBodyLimit)
      return refuse(TransactionErrorCode::InvalidRequest);
    // A well-formed identifier that the ledger already holds is a conflict, not an invalid
    // request.
    if (ledger.messages.contains(answer.reply_id)) return refuse(TransactionErrorCode::Conflict);
    const ManagerMessage* question = nullptr;
    for (std::size_t i = 0; i < request.messages.size(); ++i)
      if (request.messages[i].id == answer.question_id) question = messages[i];
    // The answered message must be among those being resolved and must be a question; otherwise
    // the pointer is null or the kind differs.
    if (!question || !std::holds_alternative<message_kind::Question>(question->draft.kind))
      return refuse(TransactionErrorCode::InvalidRequest);
    // The reply takes over the question's attribution, so the caller cannot direct it elsewhere.
    changes.emplace_back(change::Message{message_event::Append{
        MessageDraft{answer.reply_id, question->draft.attribution, MessageDirection::Outbox,
                     message_kind::Answer{answer.question_id}, answer.body}}});
  }
  return changes;
}

}  // namespace

TransactionResult<ResolveRecord> read_resolve_record(std::string_view text) {
  // The size is checked before parsing, so oversized text is never parsed.
  if (text.size() > kResolveRecordCap) return refuse(TransactionErrorCode::Conflict);
  auto record = read_resolve_record_document(text);
  if (!record || record->version != 1 || !valid_transaction_identifier(record->processing_id))
    return refuse(TransactionErrorCode::Conflict);
  return std::move(*record);
}

// Writes the result into a counting sink to learn whether it fits. A failed write is TooLarge if
// the counter passed its limit, and Unavailable for any other cause.
TransactionResult<> check_resolution_result_size(const ResolutionResult& result) {
  manager_json::CountingWriter counter = manager_json::resolution_result_counter();
  manager_json::CountingSink sink(counter);
  manager_json::JsonWriter writer(sink);
  if (manager_json::Json<ResolutionResult>::write(writer, result)) return {};
  return refuse(counter.exceeded ? TransactionErrorCode::TooLarge : TransactionErrorCode::Unavailable);
}

TransactionResult<DecisionRequest> build_resolve_decision(const WorkspaceSnapshot& manager,
                                                          const ResolveRequest& request,
                                                          const std::string& key) {
  const ManagerLedgerState& ledger = manager.ledger;
  // Configuration is compared before the ledger, so a request stale in both reports
  // StaleConfiguration.
  if (request.expected_configuration_revision != manager.revision)
    return refuse(TransactionErrorCode::StaleConfiguration);
  if (request.expected_ledger_revision != ledger.revision()) return refuse(TransactionErrorCode::StaleLedger);
  // Messages are required, but answers may be empty: a request can close messages without
  // replying.
  if (request.messages.empty() || request.messages.size() > kListLimit || request.answers.size() > kListLimit)
    return refuse(TransactionErrorCode::InvalidRequest);
  // The key also serves as an operation identifier, so an outcome that already carries it blocks
  // the decision.
  for (const auto& [source, outcome] : ledger.outcomes)
    if (outcome.operation_id == key) return refuse(TransactionErrorCode::Conflict);
  auto messages = resolve_inbox_refs(ledger, request.messages);
  if (!messages) return fail(messages.error());
  // Only pending messages can be resolved; one that is already processed refuses the whole
  // request.
  for (const ManagerMessage* message : *messages)
    if (!std::holds_alternative<processing::Pending>(message->processing))
      return refuse(TransactionErrorCode::Conflict);
  auto changes = answer_changes(ledger, request, *messages);
  if (!changes) return fail(changes.error());
  // Added after the answers, this change also keeps the list non-empty when there are none, as
  // build_resolution_result requires.
  changes->emplace_back(change::Message{message_event::ResolveInbox{request.messages}});
  // The key fills both the source event and the operation identifier, and the rationale keeps the
  // configuration revision, which a replay could not otherwise recover.
  return DecisionRequest{
      key, key, request.expected_ledger_revision,
      write_resolve_record(ResolveRecord{1, request.processing_id, request.expected_configuration_revision}),
      std::move(*changes)};
}

// Rebuilds the result from the ledger and the stored decision, not from the request. `manager`
// must already contain the decision, because its operation is looked up by key.
TransactionResult<ResolutionResult> build_resolution_result(const WorkspaceSnapshot& manager,
                                                            const DecisionRequest& decision,
                                                            std::string_view processing_id, bool historical) {
  auto record = read_resolve_record(decision.rationale);
  if (!record) return fail(record.error());
  const std::string key = std::string(kResolveKeyPrefix) + std::string(processing_id);
  // The identifier must agree in the record, the source event and the operation; a decision filed
  // under the key with other contents is a conflict.
  if (record->processing_id != processing_id || decision.source_event != key ||
      decision.operation_id != key || decision.changes.empty())
    return refuse(TransactionErrorCode::Conflict);
  auto messages = rebuild_message_results(manager.ledger, key, decision.changes);
  if (!messages) return fail(messages.error());
  const auto operation = find_operation(manager.ledger, key);
  // A decision made at revision 7 must have its operation at revision 8. The maximum is excluded
  // first, because adding one to it would wrap to 0. A resolution also prepares no runs.
  if (!operation || !operation->prepared_runs.empty() ||
      decision.expected_revision == std::numeric_limits<std::uint64_t>::max() ||
      operation->revision != decision.expected_revision + 1)
    return refuse(TransactionErrorCode::Conflict);
  return ResolutionResult{historical,
                          record->configuration_revision,
                          decision.expected_revision + 1,
                          std::string(processing_id),
                          std::move(messages->resolved),
                          std::move(messages->queued_answers),
                          "saved",
                          false};
}

TransactionResult<ResolutionResult> handle_manager_resolve(const PlanningScope& scope,
                                                           ResolveRequest request) {
  // Checked before the Manager is opened, as the identifier becomes part of the key.
  if (!valid_transaction_identifier(request.processing_id))
    return refuse(TransactionErrorCode::InvalidRequest);
  auto open = open_transaction_manager(scope);
  if (!open) return fail(open.error());
  const std::string key = std::string(kResolveKeyPrefix) + request.processing_id;
  // The replay comes before the revision checks: the first commit advanced the ledger, so a retry
  // with its old expected revision would otherwise be refused as stale.
  if (const DecisionRequest* earlier = find_decision_by_key(open->snapshot.ledger, key)) {
    auto replayed = build_resolution_result(open->snapshot, *earlier, request.processing_id, true);
    if (!replayed) return replayed;
    if (auto size = check_resolution_result_size(*replayed); !size) return fail(size.error());
    return replayed;
  }
  auto decision = build_resolve_decision(open->snapshot, request, key);
  if (!decision) return fail(decision.error());
  // The trial runs on a copy, so a refused decision or an oversized result leaves the stored
  // Manager unchanged.
  WorkspaceSnapshot dry_run = open->snapshot;
  // Wrapping the error as a storage error lets the trial and the real commit share one mapping to
  // result codes.
  if (auto outcome = commit_decision(dry_run, dry_run.revision, *decision); !outcome)
    return fail(
        transaction_error_code(ManagerStorageError(storage_error::Workspace{std::move(outcome.error())})));
  // Relies on the trial commit having placed its decision last in the list.
  auto result =
      build_resolution_result(dry_run, dry_run.ledger.decisions.back(), request.processing_id, false);
  if (!result) return result;
  if (auto size = check_resolution_result_size(*result); !size) return fail(size.error());
  // The decision is moved only here, after its last other use; the result was built from the
  // trial's own copy.
  auto saved = commit_host_decision(*open, dry_run.revision, std::move(*decision));
  if (!saved) return fail(transaction_error_code(saved.error()));
  return result;
}

}  // namespace velbrin::manager
