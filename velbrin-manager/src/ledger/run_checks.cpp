/*
 * Holds the checks that several ledger rules share; they read the state and return an error or a
 * result without changing anything. The central one works out which dependencies of a task
 * revision have been accepted, by following the acceptance index into the decision journal and
 * from there to the accepted Run. Preparation stores that result in the new Run, and the start
 * check later computes it again and compares. The rest guard receipt identity, local directories,
 * retirement, owned launches and Manager observations.
 */
#include "ledger/run_checks.h"

#include "ledger/ledger_text.h"

namespace velbrin::manager {

LedgerResult<DependencyEvaluation> evaluate_dependency_acceptance(const ManagerLedgerState& state,
                                                                  std::string_view task_id,
                                                                  std::uint64_t task_revision) {
  auto task = state.tasks.find(task_id);
  if (task == state.tasks.end()) return invalid("unknown dependency task");
  if (task_revision == 0) return invalid("invalid dependency task revision");
  if (task_revision > task->second.current_revision()) return invalid("unknown dependency task revision");
  DependencyEvaluation result;
  // Revisions count from 1 and the lists from 0, so revision 3 reads entry 2. The two checks above
  // keep the index in range; revision 0 would wrap around.
  for (const TaskDependency& dependency : task->second.dependency_revisions[task_revision - 1]) {
    const auto& dep = std::get<AcceptedTaskRevision>(dependency);
    auto producer = state.tasks.find(dep.task_id);
    if (producer == state.tasks.end()) return invalid("unknown dependency producer");
    if (dep.task_revision == 0) return invalid("invalid dependency task revision");
    if (dep.task_revision > producer->second.current_revision())
      return invalid("unknown dependency task revision");
    std::optional<DependencyAcceptance> found;
    auto positions =
        state.index.acceptances.find(std::pair<std::string, std::uint64_t>(dep.task_id, dep.task_revision));
    if (positions != state.index.acceptances.end()) {
      // Each position is a pair of decision index and change index in the journal. It has to point
      // at an AcceptTask change, otherwise std::get throws.
      for (auto [d, c] : positions->second) {
        const DecisionRequest& decision = state.decisions[d];
        const auto& accept = std::get<change::AcceptTask>(decision.changes[c]);
        auto run = state.runs.find(accept.run_id);
        if (run == state.runs.end()) return invalid("accepted dependency Run missing");
        const Run& r = run->second;
        // An acceptance counts only if its Run belongs to exactly this task and revision and has
        // both a report and evidence that it stopped. A mismatch is an error, not a pending
        // dependency, as the ledger then contradicts itself.
        if (r.task_id != dep.task_id || r.task_revision != dep.task_revision || !r.report ||
            !r.stopped_evidence)
          return invalid("accepted dependency Run mismatch");
        if (found) return invalid("duplicate acceptance for one dependency revision");
        found = DependencyAcceptance{dep.task_id, dep.task_revision,
                                     RunRef{accept.run_id, dep.task_revision, r.session.launch_id},
                                     decision.source_event};
      }
    }
    // An acceptance of an older revision still counts. Without one the dependency is pending, and
    // is flagged superseded if the producer has moved on: waiting for revision 2 while the
    // producer is at 3 gives true, at 2 gives false.
    if (found)
      result.accepted.push_back(std::move(*found));
    else
      result.pending.push_back({dependency, dep.task_revision < producer->second.current_revision()});
  }
  return result;
}

LedgerResult<> check_dependency_run(const ManagerLedgerState& state, std::string_view run_id) {
  auto run = state.runs.find(run_id);
  if (run == state.runs.end()) return invalid("unknown dependency Run");
  const Run& r = run->second;
  const Task& task = state.tasks.find(r.task_id)->second;
  if (task.current_revision() != r.task_revision) return invalid("stale dependency consumer revision");
  auto evaluation = evaluate_dependency_acceptance(state, r.task_id, r.task_revision);
  if (!evaluation) return fail(std::move(evaluation.error()));
  // The vectors are compared in order. Both follow the dependency list of the same task revision,
  // so order alone causes no mismatch, while a different accepted Run does.
  if (!evaluation->pending.empty() || evaluation->accepted != r.dependencies_at_prepare)
    return invalid("Run dependency acceptance does not match its prepared snapshot");
  return {};
}

// On success the pointer refers into `state` itself, so it must not outlive that state or the
// Run's entry in it.
LedgerResult<const Run*> check_run_receipt_identity(const ManagerLedgerState& state, const RunRef& ref) {
  auto run = state.runs.find(ref.run_id);
  if (run == state.runs.end()) return invalid("unknown run");
  if (run->second.task_revision != ref.task_revision || run->second.session.launch_id != ref.launch_id)
    return invalid("receipt identity does not match execution");
  return &run->second;
}

// True as soon as a Manager session is recorded or one Run is bound to a directory. From then on
// local Runs of unknown origin need a binding too.
bool directory_binding_in_force(const ManagerLedgerState& state) {
  return state.manager_session.has_value() || !state.index.bound_runs.empty();
}

LedgerResult<> check_recorded_directory_path(const LocalDirectoryIdentity& identity) {
  const std::string_view path = identity.canonical_at_claim;
  bool shape = false;
  // The path style must fit the object kind: a Unix object needs a leading slash, so a drive path
  // is refused for it. Other objects take a network path starting with two backslashes or a
  // Windows absolute path.
  if (std::holds_alternative<UnixDirectoryObject>(identity.object))
    shape = path.starts_with('/');
  else
    shape = path.starts_with("\\\\") || is_windows_absolute(path);
  if (!shape || is_blank(path) || contains_nul(path)) return invalid("invalid recorded local directory path");
  return {};
}

bool has_cancellation_request(const ManagerLedgerState& state, std::string_view run_id) {
  return state.index.cancelled_runs.contains(run_id);
}

LedgerResult<> check_host_bound_directory(const ManagerLedgerState& state, const Run& run) {
  // A LegacyUnknown Run without a directory passes only while no binding is in force, so recording
  // a Manager session can make an already prepared Run fail here.
  if ((directory_binding_in_force(state) || run.origin != RunOrigin::LegacyUnknown) && run.is_local() &&
      !run.local_directory)
    return invalid("local native start requires its host-bound directory identity");
  return {};
}

// Retirement is for Runs that left no trace of an attempt. One sign of launch, delivery,
// observation or binding is enough to refuse it.
LedgerResult<> check_retire_unattempted(const Run& run, std::string_view run_id,
                                        const ManagerLedgerState& state) {
  if (run.origin == RunOrigin::LegacyUnknown)
    return invalid("legacy or existing-session intent cannot be retired as unattempted");
  // A command Run carries its command state from preparation on, so its mere presence proves
  // nothing; only a PID, a session, an exit or a phase past prepared counts as touched.
  const bool command_touched =
      run.command && (run.command->native_session_id || run.command->pid || run.command->exited ||
                      run.command->phase != CommandPhase::prepared);
  if (run.native_launch_attempted || run.delivery != DeliveryState::Pending || run.input_control ||
      command_touched || run.claude_prompt_observation || run.report || run.stopped_evidence ||
      run.local_directory || run.started)
    return invalid(
        "Run has an attempt, observation or directory binding; retirement cannot confirm cessation");
  for (const auto& [id, message] : state.messages) {
    const auto& attributed = message.draft.attribution.run;
    if (!attributed || attributed->run_id != run_id) continue;
    // A message tied to this Run is harmless only while it is an outgoing one, not received, still
    // pending and not a cancel request. Messages of other Runs are skipped above.
    const bool harmless = message.draft.direction == MessageDirection::Outbox && !message.received &&
                          std::holds_alternative<processing::Pending>(message.processing) &&
                          !std::holds_alternative<message_kind::CancelRequest>(message.draft.kind);
    if (!harmless)
      return invalid("Run has cancellation or external message signals; reconcile instead of retiring");
  }
  return {};
}

LedgerResult<> check_owned_intent(const RunRequest& request, const ManagerLedgerState& state) {
  if (!std::holds_alternative<LocalHost>(request.location.host) ||
      request.session.agent != ManagerAgentKind::ClaudeCode)
    return invalid("owned intent requires fresh local Claude lifecycle");
  // Has to come before the checks below, which dereference the ID.
  if (!request.session.native_session_id)
    return invalid("owned intent requires an explicit fresh native UUID");
  if (!is_fresh_session_uuid(*request.session.native_session_id))
    return invalid("owned intent requires a fresh UUID shape");
  if (state.index.runs_by_launch.contains(request.session.launch_id) ||
      state.index.runs_by_native_session.contains(*request.session.native_session_id))
    return invalid("owned intent launch or native identity was already reserved");
  return {};
}

LedgerResult<> check_manager_session_observation(const ManagerLedgerState& state,
                                                 const ManagerSessionRef& session, std::uint32_t pid) {
  if (!state.manager_session) return invalid("Manager session has no launch attempt");
  if (!(state.manager_session->launch.session == session))
    return invalid("Manager session does not match original identity and generation");
  // An unset child PID compares unequal to every number, so an observation that arrives before the
  // child was recorded is refused as well.
  if (pid == 0 || state.manager_session->child_pid != pid)
    return invalid("Manager observation does not match owned child PID");
  return {};
}

}  // namespace velbrin::manager
