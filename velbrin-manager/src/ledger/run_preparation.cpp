/*
 * Turns the preparation requests into stored Runs. Every rule here ends up in prepare_task_run,
 * which validates the request, moves the task to dispatching and inserts the Run with an origin
 * chosen by the rule. Owned launches are checked for fresh identities before that step. Rules that
 * carry a Worker protocol check it afterwards, since finding the task's spec relies on the task
 * and revision having been validated.
 */
#include "ledger/change_rules.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"

namespace velbrin::manager {
namespace {

LedgerResult<> prepare_task_run(ChangeContext& ctx, const RunRequest& request, RunOrigin origin) {
  const ManagerLedgerState& s = ctx.w.view();
  // The Manager's own launch and native session IDs are reserved. The native ID is compared
  // without regard to ASCII case.
  if (s.manager_session) {
    const ManagerSessionRef& own = s.manager_session->launch.session;
    if (request.session.launch_id == own.launch_id ||
        (request.session.native_session_id &&
         ascii_iequal(*request.session.native_session_id, own.native_session_id)))
      return invalid("Worker Run cannot reuse the Manager session launch identity");
  }
  if (is_blank(request.id) || is_blank(request.location.location_id) ||
      is_blank(request.location.directory) || is_blank(request.session.launch_id) || is_blank(request.input))
    return invalid("empty required field");
  if (request.location.version == 0) return invalid("invalid location version");
  if (const auto* wsl = std::get_if<WslHost>(&request.location.host); wsl && is_blank(wsl->distribution))
    return invalid("empty required field");
  if (const auto* ssh = std::get_if<SshHost>(&request.location.host); ssh && is_blank(ssh->host_id))
    return invalid("empty required field");
  // A missing native session ID is allowed at this point; one that is present but blank is not.
  if (request.session.native_session_id && is_blank(*request.session.native_session_id))
    return invalid("empty required field");
  if (s.runs.contains(request.id)) return invalid("duplicate run ID");
  if (live_run_of_task(s, request.task_id)) return invalid("task still owns an execution");
  // Also proves that the task exists and that the revision is neither 0 nor beyond the current
  // one, which the unchecked lookup below depends on. An older revision still passes and is caught
  // as stale afterwards.
  auto evaluation = evaluate_dependency_acceptance(s, request.task_id, request.task_revision);
  if (!evaluation) return fail(std::move(evaluation.error()));
  if (!evaluation->pending.empty()) return invalid("task dependencies are not yet accepted");
  const Task& task = s.tasks.find(request.task_id)->second;
  if (request.task_revision != task.current_revision()) return invalid("stale task revision");
  if (task.phase == TaskPhase::accepted) return invalid("task already accepted");

  // Writing starts here, after the last check, so a refusal inside this function leaves the task
  // untouched. latest_run is what the command start check later compares with the event's Run.
  Task& writable = ctx.w.task(request.task_id);
  writable.phase = TaskPhase::dispatching;
  writable.latest_run = request.id;
  Run run;
  run.location = request.location;
  run.task_id = request.task_id;
  run.task_revision = request.task_revision;
  run.session = request.session;
  run.input = request.input;
  run.origin = origin;
  // Keeps the acceptances this Run was prepared against; check_dependency_run refuses the start if
  // they have changed by then.
  run.dependencies_at_prepare = std::move(evaluation->accepted);
  ctx.w.insert_run(request.id, std::move(run));
  ctx.prepared_runs.emplace_back(request.id, request.input);
  return {};
}

// Accepts versions 1 to 4 in general; the calling rules narrow this down. The protocol must repeat
// the task's spec exactly, so a packet built for another revision's text is refused.
LedgerResult<> check_worker_protocol(const WorkerReceiptProtocol& protocol, const TaskSpec& spec) {
  if (protocol.version < 1 || protocol.version > 4 || !(protocol.task_spec == spec) ||
      is_blank(protocol.user_input))
    return invalid("invalid original Worker protocol version, Task or input");
  if (!is_protocol_absolute(protocol.manager_record_path) || !is_protocol_absolute(protocol.receipt_root))
    return invalid("Worker protocol requires original absolute paths");
  if (!is_receipt_leaf_name(protocol.receipt_leaf))
    return invalid("invalid Worker input protocol leaf or packet");
  return {};
}

// Requires a known task and a revision from 1 up to the current one, as neither is checked here.
// Revision 2 reads entry 1.
const TaskSpec& spec_of(const ManagerLedgerState& s, const RunRequest& request) {
  return s.tasks.find(request.task_id)->second.spec_revisions[request.task_revision - 1];
}

}  // namespace

// The LegacyUnknown origin has consequences later: such a Run can't be retired as unattempted, and
// its directory is demanded only once bindings are in force.
LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareRun& c) {
  return prepare_task_run(ctx, c.request, RunOrigin::LegacyUnknown);
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareOwnedLocalRun& c) {
  if (auto owned = check_owned_intent(c.request, ctx.w.view()); !owned) return owned;
  return prepare_task_run(ctx, c.request, RunOrigin::OwnedFreshLocalClaude);
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareReceiptAwareLocalRun& c) {
  if (c.protocol.version != 1) return invalid("TUI requires its original Worker input protocol");
  if (auto owned = check_owned_intent(c.request, ctx.w.view()); !owned) return owned;
  if (auto prepared = prepare_task_run(ctx, c.request, RunOrigin::OwnedFreshLocalClaude); !prepared)
    return prepared;
  // Runs after the insertion, because spec_of needs the validated task. An error from here is
  // therefore returned with the Run already in the working state.
  if (auto checked = check_worker_protocol(c.protocol, spec_of(ctx.w.view(), c.request)); !checked)
    return checked;
  ctx.w.run(c.request.id).protocol = c.protocol;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareCommandRun& c) {
  const RunRequest& request = c.request;
  if (!std::holds_alternative<LocalHost>(request.location.host))
    return invalid("command Run requires a local project");
  // This agent must name its fresh session UUID up front. Other agents must not name one; theirs
  // is learned from the later SessionBound event.
  if (request.session.agent == ManagerAgentKind::ClaudeCode) {
    if (auto owned = check_owned_intent(request, ctx.w.view()); !owned) return owned;
  } else if (request.session.native_session_id) {
    return invalid("fresh command cannot claim a native session");
  }
  // For ClaudeCode the owned check has covered this already; for other agents it is the only test
  // for a reused launch ID.
  if (ctx.w.view().index.runs_by_launch.contains(request.session.launch_id))
    return invalid("command launch identity already reserved");
  if (auto prepared = prepare_task_run(ctx, request, RunOrigin::OwnedFreshLocalCommand); !prepared)
    return prepared;
  const std::uint32_t v = c.protocol.version;
  // Version 2 suits either agent, while 3 and 4 are each tied to one: version 3 with Codex is
  // refused, and so is 4 with ClaudeCode. Version 1 belongs to the receipt-aware rule.
  const bool fits = v == 2 || (v == 3 && request.session.agent == ManagerAgentKind::ClaudeCode) ||
                    (v == 4 && request.session.agent == ManagerAgentKind::Codex);
  if (!fits) return invalid("command requires its command input packet");
  if (auto checked = check_worker_protocol(c.protocol, spec_of(ctx.w.view(), request)); !checked)
    return checked;
  Run& run = ctx.w.run(request.id);
  run.protocol = c.protocol;
  // Marks the Run as a command Run; without this state, native command events for it are refused.
  run.command = NativeCommandState{};
  return {};
}

}  // namespace velbrin::manager
