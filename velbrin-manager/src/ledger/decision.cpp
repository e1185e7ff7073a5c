/*
 * Applies a decision, which is an ordered batch of changes, to the ledger as one unit. The live,
 * rebuilding and committing entry points all go through the same apply function. It answers a
 * repeated event from the stored outcomes, checks the order of the change list, applies the
 * changes one by one, and then checks the state they produced together. Only after that does the
 * decision enter the outcomes, the index and the journal. Committing also passes in a check that
 * compares the resulting state with the Manager record, covering linked projects, workspace and
 * launch budget.
 */
#include "ledger/decision.h"

#include <functional>
#include <set>

#include "ledger/change_rules.h"
#include "ledger/dependency_graph.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"

namespace velbrin::manager {
namespace {

ManagerError wrap(LedgerError error) { return manager_error::Ledger{std::move(error)}; }

// The run a preparing change creates, or the run an execution-starting change starts.
const std::string* preparing_run(const Change& change) {
  if (const auto* c = std::get_if<change::PrepareCommandRun>(&change)) return &c->request.id;
  if (const auto* c = std::get_if<change::PrepareReceiptAwareLocalRun>(&change)) return &c->request.id;
  if (const auto* c = std::get_if<change::PrepareRun>(&change)) return &c->request.id;
  if (const auto* c = std::get_if<change::PrepareOwnedLocalRun>(&change)) return &c->request.id;
  return nullptr;
}

// Null means the change begins no execution or input, which is how callers skip it. Variants that
// carry several events or delivery states count only for the ones that begin something, so
// recording any delivery other than Sending is no start. The pointer refers into the change, which
// must outlive it.
const std::string* starting_run(const Change& change) {
  if (const auto* c = std::get_if<change::NativeCommand>(&change)) {
    const bool starts = std::holds_alternative<native_command::BeginLaunchPrompt>(c->event) ||
                        std::holds_alternative<native_command::BeginWrite>(c->event);
    return starts ? &c->run.run_id : nullptr;
  }
  if (const auto* c = std::get_if<change::BeginNativeLaunch>(&change)) return &c->run.run_id;
  if (const auto* c = std::get_if<change::RecordDelivery>(&change))
    return c->delivery == DeliveryState::Sending ? &c->run_id : nullptr;
  if (const auto* c = std::get_if<change::NativeInput>(&change)) {
    const bool starts = std::holds_alternative<native_input::Begin>(c->event) ||
                        std::holds_alternative<native_input::BeginSubmit>(c->event);
    return starts ? &c->run.run_id : nullptr;
  }
  return nullptr;
}

// A first native start of a run within one decision, by its reference.
const RunRef* first_native_start(const Change& change) {
  if (const auto* c = std::get_if<change::BeginNativeLaunch>(&change)) return &c->run;
  if (const auto* c = std::get_if<change::NativeInput>(&change))
    return std::holds_alternative<native_input::Begin>(c->event) ? &c->run : nullptr;
  return nullptr;
}

// Works in two passes, so the order inside the decision does not matter: a launch of run r1
// followed by its cancel request is refused just like the reverse. A cancel request that names no
// run is ignored here. The set holds views into the change list, so the list must stay unmodified
// meanwhile.
LedgerResult<> check_cancel_against_start(const std::vector<Change>& changes) {
  std::set<std::string_view> cancelled;
  for (const Change& change : changes) {
    const auto* message = std::get_if<change::Message>(&change);
    const auto* append = message ? std::get_if<message_event::Append>(&message->event) : nullptr;
    if (append && std::holds_alternative<message_kind::CancelRequest>(append->draft.kind) &&
        append->draft.attribution.run)
      cancelled.insert(append->draft.attribution.run->run_id);
  }
  if (cancelled.empty()) return {};
  for (const Change& change : changes) {
    const std::string* run = preparing_run(change);
    if (!run) run = starting_run(change);
    if (run && cancelled.contains(*run))
      return invalid("one decision cannot cancel a run and begin its execution or input");
  }
  return {};
}

LedgerResult<> check_receipt_ordering(const std::vector<Change>& changes) {
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A confirmation is accepted only as the sole change of its decision.
    if (std::holds_alternative<change::ConfirmReceiptLocation>(changes[i]) && changes.size() > 1)
      return invalid("receipt creation must be saved separately from its intent and launch");
    const auto* registration = std::get_if<change::RegisterReceiptLocation>(&changes[i]);
    if (!registration) continue;
    std::optional<std::size_t> first;
    bool second = false;
    for (std::size_t j = 0; j < changes.size(); ++j) {
      const auto* launch = std::get_if<change::BeginNativeLaunch>(&changes[j]);
      if (!launch || !(launch->run == registration->run)) continue;
      if (first)
        second = true;
      else
        first = j;
    }
    // With the registration at index 0 and its launch at 1, first is 1 and the check passes. A
    // launch at 0 with the registration at 1 fails, and so do a missing launch and two launches of
    // the same run.
    if (!first || *first <= i || second)
      return invalid("receipt registration must precede its unique original BeginNativeLaunch");
  }
  return {};
}

bool has_dependency_revision(const std::vector<Change>& changes) {
  for (const Change& change : changes)
    if (std::holds_alternative<change::ReviseTaskDependencies>(change)) return true;
  return false;
}

using RecordCheck = std::function<ManagerResult<>(const ManagerLedgerState& after)>;

// Steps shared by the live application, the replay and the commit. `record_check` runs on the
// state after every change, before the decision joins the journal.
ManagerResult<DecisionOutcome> apply(ManagerLedgerState& state, DecisionRequest decision, bool undo,
                                     const RecordCheck* record_check) {
  // This comes before the revision check so that a retried event gets its first outcome back, even
  // though the ledger has moved on and the request's expected revision is now stale.
  if (auto stored = state.outcomes.find(decision.source_event); stored != state.outcomes.end())
    return clone_operation_outcome(stored->second);
  if (decision.expected_revision != state.revision())
    return fail(wrap(ledger_error::StaleRevision{decision.expected_revision, state.revision()}));
  if (is_blank(decision.source_event) || is_blank(decision.operation_id) || is_blank(decision.rationale))
    return fail(wrap(ledger_error::Invalid{"empty required field"}));
  // The source event is known to be new at this point, so an operation ID already in the index
  // must have come from a different event.
  if (state.index.operation_ids.contains(decision.operation_id))
    return fail(wrap(ledger_error::Invalid{"operation ID already belongs to another event"}));
  const std::vector<Change>& changes = decision.changes;
  // These three look at the change list alone and run before anything is written. They share one
  // signature, which is what lets the loop hold them as plain function pointers; a check that also
  // needs the state cannot join this list.
  for (auto check : {check_cancel_against_start, check_receipt_ordering, check_directory_binding_order}) {
    if (auto ok = check(changes); !ok) return fail(wrap(std::move(ok.error())));
  }

  // From here on the changes are written into the caller's state itself, which is why the checks
  // below can read it directly. Leaving before keep() abandons the changes: with undo the state is
  // put back, without it the caller has to drop the state.
  WorkingState w(state, undo);
  PreparedRuns prepared_runs;
  ChangeContext ctx{w, decision, prepared_runs};
  // Order matters, since each change sees the effects of the ones before it, such as a run
  // prepared earlier in the same decision.
  for (const Change& change : changes) {
    if (auto ok = apply_change(ctx, change); !ok) return fail(wrap(std::move(ok.error())));
  }
  if (auto ok = validate_new_task_revisions(state.tasks, w.new_revisions()); !ok)
    return fail(wrap(std::move(ok.error())));
  // Retirement is tested again on the final state, because a later change in the same decision may
  // have altered what the retirement relied on.
  if (auto ok = find_retired_run(state, changes); !ok) return fail(wrap(std::move(ok.error())));
  if (auto ok = check_local_directory_start(state, changes); !ok) return fail(wrap(std::move(ok.error())));
  // The index covers earlier decisions only, as this one is indexed further down, so its own
  // changes are searched too. A ledger that never revised dependencies skips the check.
  if (state.index.has_dependency_revisions || has_dependency_revision(changes)) {
    if (auto ok = check_dependency_starts(state, changes); !ok) return fail(wrap(std::move(ok.error())));
  }
  if (record_check) {
    if (auto ok = (*record_check)(state); !ok) return fail(std::move(ok.error()));
  }

  // The new revision is computed before the decision joins the journal: a decision accepted at
  // revision 4 yields an outcome with revision 5.
  DecisionOutcome outcome{decision.source_event, decision.operation_id, std::move(prepared_runs),
                          state.revision() + 1};
  state.outcomes.emplace(decision.source_event, outcome);
  // Indexing must come before the push: it reads the decision, which the next line moves away, and
  // the current journal size is the position the decision is about to take.
  index_committed_decision(state.index, decision, state.decisions.size());
  state.decisions.push_back(std::move(decision));
  // Called last, once no check can refuse the decision any more.
  w.keep();
  return outcome;
}

// The get relies on apply running without a record check, because then each of its failures is a
// wrapped ledger error. Another error kind returned from apply itself would make this throw
// std::bad_variant_access.
LedgerResult<DecisionOutcome> unwrap(ManagerResult<DecisionOutcome> result) {
  if (result) return std::move(*result);
  return fail(std::move(std::get<manager_error::Ledger>(result.error()).error));
}

// The task of a run named by a change, and whether its project is linked.
ManagerResult<> check_run_project(const WorkspaceSnapshot& record, const ManagerLedgerState& after,
                                  const std::string& run_id, std::string_view no_run,
                                  std::string_view no_task) {
  // The lookup uses the state after the changes, so a run prepared by this same decision is found.
  auto run = after.runs.find(run_id);
  if (run == after.runs.end()) return manager_invalid(no_run);
  auto task = after.tasks.find(run->second.task_id);
  if (task == after.tasks.end()) return manager_invalid(no_task);
  return check_linked_project(record.projects, task->second.project_id);
}

ManagerResult<> check_task_project(const WorkspaceSnapshot& record, const ManagerLedgerState& after,
                                   const std::string& task_id, std::string_view no_task) {
  auto task = after.tasks.find(task_id);
  if (task == after.tasks.end()) return manager_invalid(no_task);
  return check_linked_project(record.projects, task->second.project_id);
}

// Compares one change with the record it is committed to. A variant without a branch here passes
// unchecked, so a new kind of change that prepares or starts work needs its own branch, or a place
// in preparing_run and starting_run plus a branch that uses them.
ManagerResult<> check_against_record(const WorkspaceSnapshot& record, const ManagerLedgerState& after,
                                     const Change& change) {
  if (const auto* c = std::get_if<change::PrepareCommandRun>(&change)) {
    if (c->protocol.manager_id != record.id)
      return manager_invalid("Worker protocol belongs to another Manager");
  } else if (const auto* c = std::get_if<change::PrepareReceiptAwareLocalRun>(&change)) {
    if (c->protocol.manager_id != record.id)
      return manager_invalid("Worker protocol belongs to another Manager");
  }
  // The run is dereferenced without a test, which relies on the preparing rule having already
  // added it to the state under the requested id.
  if (const std::string* run = preparing_run(change)) {
    return check_task_project(record, after, after.runs.find(*run)->second.task_id,
                              "prepared run has no task");
  }
  if (const auto* c = std::get_if<change::NativeCommand>(&change)) {
    if (!starting_run(change)) return {};
    return check_run_project(record, after, c->run.run_id, "native input has no run",
                             "native input has no task");
  }
  if (const auto* c = std::get_if<change::BeginManagerSession>(&change)) {
    if (!paths_equal(c->launch.workspace.native(), record.settings.workspace.native()) ||
        c->launch.agent != record.settings.agent)
      return manager_invalid("Manager launch differs from original workspace/profile");
    return {};
  }
  if (const auto* c = std::get_if<change::CreateTask>(&change))
    return check_linked_project(record.projects, c->project_id);
  if (const auto* c = std::get_if<change::BeginNativeLaunch>(&change))
    return check_run_project(record, after, c->run.run_id, "launch has no run", "launch has no task");
  if (const auto* c = std::get_if<change::RecordDelivery>(&change)) {
    // Only the move to Sending needs a linked project; later delivery results can still be
    // recorded after the project has been unlinked.
    if (c->delivery != DeliveryState::Sending) return {};
    return check_run_project(record, after, c->run_id, "delivery has no run", "delivery has no task");
  }
  if (const auto* c = std::get_if<change::NativeInput>(&change)) {
    if (!starting_run(change)) return {};
    return check_run_project(record, after, c->run.run_id, "native input has no run",
                             "native input has no task");
  }
  if (const auto* c = std::get_if<change::Message>(&change)) {
    const auto* append = std::get_if<message_event::Append>(&c->event);
    // Inbound messages and cancel requests pass without a linked project, so work on an unlinked
    // project can still report back and be cancelled.
    if (!append || append->draft.direction != MessageDirection::Outbox ||
        std::holds_alternative<message_kind::CancelRequest>(append->draft.kind))
      return {};
    return check_task_project(record, after, append->draft.attribution.task_id, "message has no task");
  }
  return {};
}

}  // namespace

LedgerResult<DecisionOutcome> apply_decision(ManagerLedgerState& state, DecisionRequest decision) {
  return unwrap(apply(state, std::move(decision), true, nullptr));
}

LedgerResult<DecisionOutcome> apply_decision_rebuilding(ManagerLedgerState& state, DecisionRequest decision) {
  return unwrap(apply(state, std::move(decision), false, nullptr));
}

ManagerResult<DecisionOutcome> commit_decision(WorkspaceSnapshot& record, std::uint64_t expected_revision,
                                               DecisionRequest decision) {
  // A repeated event is answered before the configuration revision is compared, so a retry
  // succeeds even if the record has changed since.
  if (auto stored = record.ledger.outcomes.find(decision.source_event);
      stored != record.ledger.outcomes.end())
    return clone_operation_outcome(stored->second);
  // This is the revision of the record; the decision carries its own expected revision for the
  // ledger, which apply checks separately.
  if (record.revision != expected_revision)
    return fail(ManagerError(manager_error::StaleRevision{expected_revision, record.revision}));
  const auto* limited = record.native_launch_budget
                            ? std::get_if<launch_budget::Limited>(&*record.native_launch_budget)
                            : nullptr;
  // Counted now because apply changes record.ledger in place, after which the earlier number is
  // gone.
  const std::uint64_t before = limited ? local_native_launch_attempts(record.ledger) : 0;
  // The decision is moved into apply before the check runs, so the check needs its own copy of the
  // changes.
  const std::vector<Change> changes = clone_changes(decision.changes);
  const RecordCheck check = [&](const ManagerLedgerState& after) -> ManagerResult<> {
    for (const Change& change : changes) {
      if (auto ok = check_against_record(record, after, change); !ok) return ok;
    }
    if (limited) {
      const std::uint64_t now = local_native_launch_attempts(after);
      // Only new attempts can exceed the budget. With a limit of 3 and 3 attempts before, one more
      // launch gives 4 and is refused with 1 reported as the excess request. With 5 attempts
      // already there and none added, the decision passes, so a lowered limit does not block other
      // work.
      if (now > before && now > limited->limit)
        return fail(ManagerError(
            manager_error::LocalNativeLaunchBudgetExceeded{limited->limit, before, now - before}));
    }
    return {};
  };
  auto outcome = apply(record.ledger, std::move(decision), true, &check);
  if (!outcome) return outcome;
  // The record's own fields change only after apply has succeeded, so a refusal leaves them alone.
  // Versions below 3 become 2, while 3 and above stay as they are.
  if (record.version < 3) record.version = 2;
  if (!record.native_launch_budget) record.native_launch_budget = NativeLaunchBudget{};
  return outcome;
}

// Both a native launch and a native input Begin count as a first start here, matched to the
// binding by the whole run reference.
LedgerResult<> check_directory_binding_order(const std::vector<Change>& changes) {
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto* bind = std::get_if<change::BindLocalDirectory>(&changes[i]);
    if (!bind) continue;
    std::optional<std::size_t> first;
    bool again = false;
    for (std::size_t j = 0; j < changes.size(); ++j) {
      const RunRef* start = first_native_start(changes[j]);
      if (!start || !(*start == bind->run)) continue;
      if (first)
        again = true;
      else
        first = j;
    }
    if (!first) return invalid("local directory binding requires its first native start");
    // A binding at index 0 with its start at 2 passes. A start at 0 with the binding at 2 fails,
    // and so does a launch at 1 followed by an input Begin at 3 for the same run.
    if (i >= *first || again) return invalid("local directory binding must precede one first native start");
  }
  return {};
}

// Does nothing until a directory binding is in force. It reads the state after all changes, so a
// binding made earlier in the same decision satisfies it, and a stop recorded beside the start is
// caught.
LedgerResult<> check_local_directory_start(const ManagerLedgerState& state,
                                           const std::vector<Change>& changes) {
  if (!directory_binding_in_force(state)) return {};
  for (const Change& change : changes) {
    const std::string* run_id = starting_run(change);
    if (!run_id) continue;
    auto run = state.runs.find(*run_id);
    if (run == state.runs.end()) return invalid("unknown local directory Run");
    const Run& r = run->second;
    if (!r.is_local()) continue;
    if (!r.local_directory) return invalid("local native start requires its host-bound directory identity");
    if (r.stopped_evidence) return invalid("local start cannot release its directory in the same decision");
    // Dependencies are checked here even when the ledger has no dependency revisions, a case in
    // which apply skips check_dependency_starts.
    if (auto ok = check_dependency_run(state, *run_id); !ok) return ok;
  }
  return {};
}

// Covers preparing as well as starting a run, so a run prepared earlier is tested again when it
// starts.
LedgerResult<> check_dependency_starts(const ManagerLedgerState& state, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    const std::string* run_id = preparing_run(change);
    if (!run_id) run_id = starting_run(change);
    if (!run_id) continue;
    if (auto ok = check_dependency_run(state, *run_id); !ok) return ok;
  }
  return {};
}

// Despite its name it returns no run: success means that each retirement in the decision still
// holds in the given state.
LedgerResult<> find_retired_run(const ManagerLedgerState& state, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    const auto* retire = std::get_if<change::RetireUnattemptedRun>(&change);
    if (!retire) continue;
    auto run = state.runs.find(retire->run.run_id);
    if (run == state.runs.end()) return invalid("retired Run missing");
    if (auto ok = check_retire_unattempted(run->second, retire->run.run_id, state); !ok) return ok;
  }
  return {};
}

ManagerResult<> check_linked_project(const ManagerProjectMap& projects, const std::string& project_id) {
  if (!projects.contains(project_id)) return fail(ManagerError(manager_error::UnlinkedProject{project_id}));
  return {};
}

}  // namespace velbrin::manager
