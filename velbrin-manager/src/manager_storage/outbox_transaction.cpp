/*
 * Turns one outbox request into a ledger decision, tries it on a copy of the snapshot and then
 * saves it, or rebuilds the answer of an earlier decision stored under the same key. The entry
 * point looks the key up first and builds a decision only when the key is new. Both paths go
 * through the same result builder, which reads its facts back from the decision and the ledger
 * rather than from the request. Saving comes last, after the checks on the decision and on the
 * size of its result.
 */
#include "manager_storage/outbox_transaction.h"

#include <limits>

#include "ledger/decision.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"
#include "manager_json/json_writer.h"
#include "manager_storage/plan_documents.h"
#include "manager_storage/record_transactions.h"

namespace velbrin::manager {

namespace {

// Both limits count bytes, and a value exactly at the limit passes: a body of 65,536 bytes is
// accepted, one of 65,537 is too large.
constexpr std::size_t kBodyLimit = 65'536;
constexpr std::size_t kTaskIdLimit = 256;

auto refuse(TransactionErrorCode code) { return fail(code); }

// A blank body is invalid whatever its length; a long one too large.
TransactionResult<> check_body(std::string_view body) {
  if (is_blank(body)) return refuse(TransactionErrorCode::InvalidRequest);
  if (body.size() > kBodyLimit) return refuse(TransactionErrorCode::TooLarge);
  return {};
}

// Measures the request by writing it into a counter. A failed write means too large only when the
// counter passed its limit; other failures are reported as unavailable.
TransactionResult<> check_request_size(const OutboxRequest& request) {
  manager_json::CountingWriter counter = manager_json::outbox_counter(0, manager_json::kResultLimit);
  manager_json::CountingSink sink(counter);
  manager_json::JsonWriter writer(sink);
  if (write_outbox_request(writer, request)) return {};
  return refuse(counter.exceeded ? TransactionErrorCode::TooLarge : TransactionErrorCode::Unavailable);
}

TransactionResult<MessageDraft> cancel_draft(const ManagerLedgerState& ledger, const std::string& id,
                                             const outbox_message::CancelRequest& cancel) {
  if (auto body = check_body(cancel.body); !body) return fail(body.error());
  if (auto checked = check_run_reference(ledger.runs, cancel.run); !checked) return fail(checked.error());
  // The reference check above proved that the run exists, so the lookup is dereferenced without
  // testing for the end.
  const Run& run = ledger.runs.find(cancel.run.run_id)->second;
  // A run that has ended or already has a cancellation request takes no further one, so a second
  // cancellation under a new request identifier is a conflict.
  if (run.retired_by || run.stopped_evidence || has_cancellation_request(ledger, cancel.run.run_id))
    return refuse(TransactionErrorCode::Conflict);
  // The task and its revision come from the stored run; the caller names only the run.
  return MessageDraft{id, MessageAttribution{run.task_id, run.task_revision, cancel.run},
                      MessageDirection::Outbox, message_kind::CancelRequest{}, cancel.body};
}

TransactionResult<MessageDraft> follow_up_draft(const WorkspaceSnapshot& manager, const std::string& id,
                                                const outbox_message::FollowUp& follow_up) {
  const ManagerLedgerState& ledger = manager.ledger;
  if (auto body = check_body(follow_up.body); !body) return fail(body.error());
  if (follow_up.task_revision == 0 || is_blank(follow_up.task_id))
    return refuse(TransactionErrorCode::InvalidRequest);
  if (follow_up.task_id.size() > kTaskIdLimit) return refuse(TransactionErrorCode::TooLarge);
  const auto task = ledger.tasks.find(follow_up.task_id);
  if (task == ledger.tasks.end()) return refuse(TransactionErrorCode::NotFound);
  // The task is stored but its project is not among the Manager's, which is a conflict rather than
  // not found.
  if (!manager.projects.contains(task->second.project_id)) return refuse(TransactionErrorCode::Conflict);
  if (follow_up.run) {
    if (auto checked = check_run_reference(ledger.runs, *follow_up.run); !checked)
      return fail(checked.error());
  }
  MessageDraft draft{
      id, MessageAttribution{follow_up.task_id, follow_up.task_revision, follow_up.run},
      MessageDirection::Outbox,
      message_kind::FollowUp{follow_up.previous ? std::optional(follow_up.previous->id) : std::nullopt},
      follow_up.body};
  // The draft carries only the previous message's ID, so the full reference is passed beside it
  // and both are checked against the stored message.
  if (auto checked = check_follow_up_previous(ledger.messages, draft, follow_up.previous); !checked)
    return fail(checked.error());
  return draft;
}

// The pointer aims into `change` and is valid only as long as that change; null means the change
// appends no message.
const MessageDraft* appended_draft(const Change& change) {
  const auto* message = std::get_if<change::Message>(&change);
  const auto* appended = message ? std::get_if<message_event::Append>(&message->event) : nullptr;
  return appended ? &appended->draft : nullptr;
}

// The run a retire or stop change ends, if it is one.
const RunRef* ended_run(const Change& change) {
  if (const auto* retire = std::get_if<change::RetireUnattemptedRun>(&change)) return &retire->run;
  if (const auto* stopped = std::get_if<change::ConfirmStopped>(&change)) return &stopped->run;
  return nullptr;
}

}  // namespace

TransactionResult<RequestRecord> read_request_record(std::string_view text) {
  if (text.size() > manager_json::kResultLimit) return refuse(TransactionErrorCode::Conflict);
  auto record = read_request_record_document(text);
  if (!record || record->version != 1 || !valid_transaction_identifier(record->request_id))
    return refuse(TransactionErrorCode::Conflict);
  return std::move(*record);
}

TransactionResult<> check_request_result_size(const OutboxRequestResult& result) {
  manager_json::CountingWriter counter = manager_json::outbox_counter(0, manager_json::kResultLimit);
  manager_json::CountingSink sink(counter);
  manager_json::JsonWriter writer(sink);
  if (write_outbox_request_result(writer, result)) return {};
  return refuse(counter.exceeded ? TransactionErrorCode::TooLarge : TransactionErrorCode::Unavailable);
}

TransactionResult<> check_run_reference(const std::map<std::string, Run, std::less<>>& runs,
                                        const RunRef& ref) {
  const auto run = runs.find(ref.run_id);
  if (run == runs.end()) return refuse(TransactionErrorCode::NotFound);
  if (run->second.task_revision != ref.task_revision || run->second.session.launch_id != ref.launch_id)
    return refuse(TransactionErrorCode::Conflict);
  return {};
}

TransactionResult<> check_follow_up_previous(
    const std::map<std::string, ManagerMessage, std::less<>>& messages, const MessageDraft& draft,
    const std::optional<MessageRef>& previous) {
  const auto* follow_up = std::get_if<message_kind::FollowUp>(&draft.kind);
  // A draft that continues nothing, a cancellation included, must come without a reference.
  if (!follow_up || !follow_up->previous) {
    if (previous) return refuse(TransactionErrorCode::Conflict);
    return {};
  }
  if (!previous || *follow_up->previous != previous->id) return refuse(TransactionErrorCode::Conflict);
  const auto stored = messages.find(previous->id);
  if (stored == messages.end()) return refuse(TransactionErrorCode::NotFound);
  const MessageDraft& earlier = stored->second.draft;
  const MessageRef stored_ref{earlier.id, stored->second.sequence, earlier.attribution};
  // The reference is rebuilt from the stored message and compared whole, so a right ID with a
  // wrong sequence or attribution fails. Runs are compared as optionals: two messages without a
  // run match, one with and one without do not.
  if (stored_ref != *previous || earlier.attribution.task_id != draft.attribution.task_id ||
      earlier.attribution.run != draft.attribution.run)
    return refuse(TransactionErrorCode::Conflict);
  return {};
}

TransactionResult<DecisionRequest> build_outbox_decision(const WorkspaceSnapshot& manager,
                                                         const OutboxRequest& request,
                                                         const std::string& key) {
  const ManagerLedgerState& ledger = manager.ledger;
  // Revisions are compared first, so a request made against an outdated view is reported as stale
  // whatever else is wrong with it.
  if (request.expected_configuration_revision != manager.revision)
    return refuse(TransactionErrorCode::StaleConfiguration);
  if (request.expected_ledger_revision != ledger.revision()) return refuse(TransactionErrorCode::StaleLedger);
  if (auto size = check_request_size(request); !size) return fail(size.error());
  // The message ID follows from the request identifier: request `a1` gets message
  // `manager-request-message:a1`, while its decision key is `manager-request:a1`.
  const std::string id = std::string(kRequestMessagePrefix) + request.request_id;
  if (ledger.messages.contains(id)) return refuse(TransactionErrorCode::Conflict);
  std::optional<MessageRef> previous;
  TransactionResult<MessageDraft> draft = refuse(TransactionErrorCode::InvalidRequest);
  if (const auto* follow_up = std::get_if<outbox_message::FollowUp>(&request.message)) {
    previous = follow_up->previous;
    draft = follow_up_draft(manager, id, *follow_up);
  } else {
    // `std::get` throws for an alternative other than a cancellation, so a new kind of message
    // needs its own branch before this one.
    draft = cancel_draft(ledger, id, std::get<outbox_message::CancelRequest>(request.message));
  }
  if (!draft) return fail(draft.error());
  // The record becomes the decision's rationale. A replay reads the configuration revision and the
  // full previous reference back from it, because the draft holds neither.
  std::string record = write_request_record(
      RequestRecord{1, request.request_id, request.expected_configuration_revision, previous});
  if (record.size() > manager_json::kResultLimit) return refuse(TransactionErrorCode::TooLarge);
  // The key serves as source event and as operation ID; the result builder refuses a decision
  // where either differs from it.
  return DecisionRequest{key,
                         key,
                         request.expected_ledger_revision,
                         std::move(record),
                         {change::Message{message_event::Append{std::move(*draft)}}}};
}

TransactionResult<> check_request_decision_history(const std::vector<DecisionRequest>& decisions,
                                                   const DecisionRequest& decision, const MessageDraft& draft,
                                                   bool cancel_request) {
  // The walk ends at the first decision with this source event, so later ones have no say: a run
  // retired after its cancellation was queued does not spoil the replay of that request.
  for (const DecisionRequest& earlier : decisions) {
    if (earlier.source_event == decision.source_event) {
      const bool same = earlier.expected_revision == decision.expected_revision &&
                        earlier.operation_id == decision.operation_id &&
                        earlier.rationale == decision.rationale && earlier.changes == decision.changes;
      if (!same) return refuse(TransactionErrorCode::Conflict);
      return {};
    }
    for (const Change& change : earlier.changes) {
      if (const MessageDraft* appended = appended_draft(change); appended && appended->id == draft.id)
        return refuse(TransactionErrorCode::Conflict);
      const RunRef* ended = ended_run(change);
      if (cancel_request && draft.attribution.run && ended && *ended == *draft.attribution.run)
        return refuse(TransactionErrorCode::Conflict);
    }
  }
  // Getting here means the decision is not in the history at all.
  return refuse(TransactionErrorCode::Conflict);
}

// Serves a fresh dry run and a replay alike. Apart from the identifier, nothing comes from the
// request: the decision, its record and the ledger have to agree with one another.
TransactionResult<OutboxRequestResult> build_request_result(const ManagerLedgerState& ledger,
                                                            std::uint64_t configuration_revision,
                                                            const DecisionRequest& decision,
                                                            std::string_view request_id, bool historical) {
  auto record = read_request_record(decision.rationale);
  if (!record) return fail(record.error());
  const std::string key = std::string(kRequestKeyPrefix) + std::string(request_id);
  // The recorded configuration revision may lag behind the current one but not lead it: a record
  // made at 3 is accepted at 5 and refused at 2.
  if (record->request_id != request_id || decision.source_event != key || decision.operation_id != key ||
      record->configuration_revision > configuration_revision || decision.changes.size() != 1)
    return refuse(TransactionErrorCode::Conflict);
  const MessageDraft* draft = appended_draft(decision.changes.front());
  if (!draft || draft->id != std::string(kRequestMessagePrefix) + std::string(request_id) ||
      draft->direction != MessageDirection::Outbox || draft->body.size() > kBodyLimit ||
      is_blank(draft->body))
    return refuse(TransactionErrorCode::Conflict);
  const bool cancel = std::holds_alternative<message_kind::CancelRequest>(draft->kind);
  // A cancellation may have no previous message, and anything else must be a follow-up. The task
  // ID limit covers only follow-ups, as a cancellation takes its task ID from the stored run.
  if (cancel ? record->previous.has_value()
             : !std::holds_alternative<message_kind::FollowUp>(draft->kind) ||
                   draft->attribution.task_id.size() > kTaskIdLimit)
    return refuse(TransactionErrorCode::Conflict);
  // Every refusal becomes a conflict here, even not found: the reference comes from a stored
  // record, so a miss means that record and ledger disagree.
  if (!check_follow_up_previous(ledger.messages, *draft, record->previous))
    return refuse(TransactionErrorCode::Conflict);
  if (auto history = check_request_decision_history(ledger.decisions, decision, *draft, cancel); !history)
    return fail(history.error());
  const auto stored = ledger.messages.find(draft->id);
  if (stored == ledger.messages.end() || stored->second.draft != *draft)
    return refuse(TransactionErrorCode::Conflict);
  const auto operation = find_operation(ledger, key);
  // The maximum is ruled out before adding 1, which would wrap to 0. A decision expecting revision
  // 7 must have produced revision 8.
  if (!operation || !operation->prepared_runs.empty() ||
      decision.expected_revision == std::numeric_limits<std::uint64_t>::max() ||
      operation->revision != decision.expected_revision + 1)
    return refuse(TransactionErrorCode::Conflict);
  return OutboxRequestResult{std::string(request_id),
                             MessageRef{draft->id, stored->second.sequence, draft->attribution},
                             record->configuration_revision,
                             decision.expected_revision + 1,
                             historical,
                             cancel,
                             false};
}

TransactionResult<OutboxRequestResult> handle_manager_request(const PlanningScope& scope,
                                                              OutboxRequest request) {
  if (!valid_transaction_identifier(request.request_id)) return refuse(TransactionErrorCode::InvalidRequest);
  auto open = open_transaction_manager(scope);
  if (!open) return fail(open.error());
  const std::string key = std::string(kRequestKeyPrefix) + request.request_id;
  // The lookup has to come before building. A repeated request still carries its first revisions,
  // so once the first commit has moved the ledger from 7 to 8, building it again would refuse it
  // as stale.
  if (const DecisionRequest* earlier = find_decision_by_key(open->snapshot.ledger, key)) {
    auto replayed = build_request_result(open->snapshot.ledger, open->snapshot.revision, *earlier,
                                         request.request_id, true);
    if (!replayed) return replayed;
    if (auto size = check_request_result_size(*replayed); !size) return fail(size.error());
    return replayed;
  }
  auto decision = build_outbox_decision(open->snapshot, request, key);
  if (!decision) return fail(decision.error());
  // Committing to a copy lets the outcome be checked while `open->snapshot` and the record file
  // are still unchanged.
  WorkspaceSnapshot dry_run = open->snapshot;
  auto outcome = commit_decision(dry_run, dry_run.revision, *decision);
  if (!outcome)
    return fail(
        transaction_error_code(ManagerStorageError(storage_error::Workspace{std::move(outcome.error())})));
  if (!outcome->prepared_runs.empty()) return refuse(TransactionErrorCode::Conflict);
  auto record = read_request_record(decision->rationale);
  if (!record) return fail(record.error());
  // The result is built from the decision as the dry run stored it, so the copy's ledger must
  // already hold the message and the operation.
  auto result = build_request_result(dry_run.ledger, dry_run.revision, dry_run.ledger.decisions.back(),
                                     record->request_id, false);
  if (!result) return result;
  // Checked before the save; otherwise a message could be queued and its request still refused as
  // too large.
  if (auto size = check_request_result_size(*result); !size) return fail(size.error());
  auto saved = commit_host_decision(*open, dry_run.revision, std::move(*decision));
  if (!saved) return fail(transaction_error_code(saved.error()));
  return result;
}

}  // namespace velbrin::manager
