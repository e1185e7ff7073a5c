/*
 * Turns a preview ticket into one committed run preparation, or answers a repeated request from
 * the ledger. The manager is locked first and stays held in `open` until the function returns. A
 * decision already stored under the request's key goes to replay, which needs no ticket. Otherwise
 * the ticket must match the scope and the request, and the catalog, task context and project
 * folder are compared again with what the preview saw. The context then becomes the run's input,
 * and the transport handler commits it.
 */
#include "manager_storage/execution_run.h"

#include <algorithm>

#include "manager_storage/receipt_directory.h"
#include "manager_storage/shared_helpers.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

// Compares the catalog at its path with the fingerprint taken at preview time. A new run asks this
// twice, since the comparison speaks for one moment only.
ExecutionResultOr<> catalog_unchanged(const CatalogSnapshot& catalog) {
  if (auto same = catalog_path_matches(CreationCatalogSource{catalog.path, catalog.fingerprint}); !same)
    return fail(setup_error_code_name(same.error()));
  return {};
}

// Borrowed pointers into a Change, valid while that Change lives. Both are set or both are null,
// so testing one is enough.
struct PreparedRunChange {
  const RunRequest* request = nullptr;
  const WorkerReceiptProtocol* protocol = nullptr;
};

// Covers the two change kinds that carry a receipt protocol; any other kind gives null pointers,
// which replay answers with a conflict.
PreparedRunChange prepared_request(const Change& change) {
  if (const auto* command = std::get_if<change::PrepareCommandRun>(&change))
    return {&command->request, &command->protocol};
  if (const auto* local = std::get_if<change::PrepareReceiptAwareLocalRun>(&change))
    return {&local->request, &local->protocol};
  return {};
}

// The stored decision under the key must be exactly what this command commits.
ExecutionResultOr<ExecutionResult> replay(const ManagerScope& scope, const OpenManager& open,
                                          std::string_view key, std::string_view request_id,
                                          const DecisionRequest& decision) {
  if (decision.changes.size() != 1) return fail(wire_code::kConflict);
  const Change& change = decision.changes.front();
  const auto [request, protocol] = prepared_request(change);
  if (!request) return fail(wire_code::kConflict);
  // The run's input is the text its contract builds; the saved context travels inside the contract.
  auto saved = read_saved_context(protocol->user_input);
  if (!saved) return fail(wire_code::kConflict);
  // The saved transport decides which change kind must be stored: interactive and native_command
  // go with PrepareCommandRun, everything else with PrepareReceiptAwareLocalRun. An absent
  // transport equals neither value, so it expects the local kind.
  const bool command_transport = saved->transport == ExecutionTransport::interactive ||
                                 saved->transport == ExecutionTransport::native_command;
  // Each fact is held twice, once in the saved context and once in the decision or run request,
  // and the copies must agree. For example, a context saved at ledger revision 7 must sit in a
  // decision that expected revision 7.
  if (std::holds_alternative<change::PrepareCommandRun>(change) != command_transport ||
      decision.operation_id != key || saved->format != kSavedContextFormat ||
      saved->request_id != request_id || saved->task_id != request->task_id ||
      saved->task_revision != request->task_revision ||
      saved->previous_ledger_revision != decision.expected_revision || saved->agent != request->session.agent)
    return fail(wire_code::kConflict);
  const ManagerLedgerState& ledger = open.snapshot.ledger;
  const auto task = ledger.tasks.find(request->task_id);
  if (task == ledger.tasks.end() || saved->context.project_id != task->second.project_id)
    return fail(wire_code::kConflict);
  const auto run = ledger.runs.find(request->id);
  if (run == ledger.runs.end()) return fail(wire_code::kConflict);
  const RunRef ref{request->id, request->task_revision, request->session.launch_id};
  // The request agrees with itself by now; this ties the recorded run to the present manager and
  // record path, so a mismatch is reported as a changed scope and not as a conflict.
  if (!check_worker_input(scope.manager_id, scope.record_path, ref, run->second))
    return fail(wire_code::kScopeChanged);
  const auto outcome = ledger.outcomes.find(key);
  if (outcome == ledger.outcomes.end()) return fail(wire_code::kConflict);
  // The revision is the one the first commit produced, not the ledger's present one, so a repeat
  // gets the same answer after later decisions. The first flag is true here and false for a new
  // run.
  return ExecutionResult{std::string(request_id), ref, outcome->second.revision, true, false};
}

// The path alone would accept another folder put in the same place, so the directory object must
// match too.
bool same_proof(const ReceiptDirectory& dir, const DirectoryProof& proof) {
  return dir.canonical_path().native() == proof.canonical_path.native() && dir.object() == proof.object;
}

}  // namespace

ExecutionResultOr<ExecutionResult> execution_run(const ManagerScope& scope, std::string_view request_id,
                                                 const std::optional<ExecutionTicket>& ticket,
                                                 const ExecutionEnvironment& environment,
                                                 const ExecutionIntentHandler& handler) {
  // The identifier becomes part of the ledger key, so its form is checked before anything is
  // locked or looked up.
  if (!is_execution_request_id(request_id)) return fail(wire_code::kInvalidRequest);
  auto open = lock_execution_manager(scope);
  if (!open) return fail(open.error());
  const std::string key = std::string(kRunKeyPrefix) + std::string(request_id);
  // This comes before every ticket check, so a caller repeating a committed request gets its
  // result even when the ticket is gone.
  if (const DecisionRequest* stored = find_decision_by_key(open->snapshot.ledger, key))
    return replay(scope, *open, key, request_id, *stored);

  if (!ticket) return fail(WireCode("execution_ticket_expired"));
  if (ticket->manager_id != scope.manager_id || !same_path(ticket->record_path, scope.record_path) ||
      ticket->request_id != request_id)
    return fail(wire_code::kScopeChanged);
  if (!ticket->can_prepare) return fail(WireCode("execution_agent_unavailable"));
  const WorkspaceSnapshot& record = open->snapshot;
  const ExecutionPreviewRequest& checks = ticket->request.checks;
  if (auto ready = check_execution_preconditions(record, checks); !ready) return fail(ready.error());
  if (auto same = catalog_unchanged(ticket->catalog); !same) return fail(same.error());
  auto context = environment.build_execution_context(scope.registry_root, record, checks.task_id);
  if (!context) return fail(context.error());
  // The context is rebuilt from the locked record and must equal the one in the ticket; what gets
  // saved is therefore what the preview showed.
  if (!task_context_equals(*context, ticket->context)) return fail(WireCode("execution_context_changed"));

  // The lookup is dereferenced directly, so this line depends on the precondition check above
  // having refused an unknown task id.
  const Task& task = record.ledger.tasks.find(checks.task_id)->second;
  const CatalogSnapshotView view(ticket->catalog.catalog);
  if (!check_project_link(record, task.project_id, view)) return fail(wire_code::kMissingProject);
  const auto& projects = ticket->catalog.catalog.projects;
  const auto project = std::find_if(projects.begin(), projects.end(), [&](const projects::CatalogProject& p) {
    return p.id == task.project_id;
  });
  auto project_directory = resolve_receipt_directory(project->path);
  if (!project_directory) return fail(WireCode("execution_project_unavailable"));
  auto state_directory = resolve_receipt_directory(ticket->state_directory.canonical_path);
  if (!state_directory) return fail(wire_code::kScopeChanged);
  // The project path comes from the catalog and is resolved afresh, then held against the folder
  // the preview recorded.
  if (!same_proof(*project_directory, ticket->project_directory)) return fail(wire_code::kScopeChanged);

  // Keeps the transport as requested, absent included, because replay reads it back. The context
  // is moved from here, so it can't be compared again below this point.
  SavedContext saved{ticket->request.transport,
                     std::string(kSavedContextFormat),
                     std::string(request_id),
                     checks.expected_configuration_revision,
                     checks.expected_ledger_revision,
                     checks.task_id,
                     checks.task_revision,
                     ticket->agent,
                     std::move(*context)};
  auto input = write_task_context_record(saved);
  if (!input) return fail(wire_code::kTooLarge);
  // The folders and the catalog can change while the manager is locked, so they are checked once
  // more as close to the commit as possible.
  if (!verify_receipt_directory(*project_directory)) return fail(WireCode("execution_project_unavailable"));
  if (!verify_receipt_directory(*state_directory)) return fail(wire_code::kScopeChanged);
  if (auto same = catalog_unchanged(ticket->catalog); !same) return fail(same.error());
  if (auto registered = open_registered_manager_directory(*open); !registered)
    return fail(execution_storage_code(registered.error()));

  // The same key serves as source event and operation id. Replay relies on both: it compares the
  // operation id with the key and finds the outcome under it.
  const FreshLocalIntent intent{scope.manager_id,
                                checks.task_id,
                                std::move(*input),
                                key,
                                key,
                                checks.expected_configuration_revision,
                                checks.expected_ledger_revision,
                                checks.task_revision};
  auto prepared =
      handler.commit_intent(ticket->request.transport.value_or(ExecutionTransport::tui), ticket->agent, *open,
                            ticket->catalog.catalog, intent, state_directory->canonical_path());
  if (!prepared) return fail(execution_storage_code(prepared.error()));
  // A stored answer comes with an empty run reference, so there is no run to report. The key was
  // free when looked up above, which makes an earlier decision at this point a conflict.
  if (prepared->stored) return fail(wire_code::kConflict);
  return ExecutionResult{std::string(request_id), prepared->run, prepared->outcome.revision, false, false};
}

}  // namespace velbrin::manager
