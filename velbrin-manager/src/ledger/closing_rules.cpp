/*
 * Records how a run ends: its acknowledged start, its report, its confirmed stop, and then the
 * acceptance of its task. The first three rules identify the run by its receipt reference, store
 * one fact on it, and move the task's phase only if that run is still the task's latest.
 * Acceptance needs the facts that report and stop leave behind. A rule can fail after its first
 * write, so it relies on the caller dropping or restoring the working state.
 */
#include "ledger/change_rules.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"

namespace velbrin::manager {

LedgerResult<> apply_rule(ChangeContext& ctx, const change::Started& c) {
  auto identified = check_run_receipt_identity(ctx.w.view(), c.run);
  if (!identified) return fail(std::move(identified.error()));
  const Run& run = **identified;
  if (run.delivery == DeliveryState::Pending || run.started || run.stopped_evidence)
    return invalid("invalid start acknowledgement");
  const std::string task_id = run.task_id;
  ctx.w.run(c.run.run_id).started = true;
  auto task = ctx.w.view().tasks.find(task_id);
  if (task == ctx.w.view().tasks.end()) return invalid("unknown task");
  // A late acknowledgement from a superseded run is still stored on that run, but it must not move
  // a task that now follows another run.
  if (task->second.latest_run == c.run.run_id && task->second.phase == TaskPhase::dispatching)
    ctx.w.task(task_id).phase = TaskPhase::executing;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::Report& c) {
  if (is_blank(c.report)) return invalid("empty required field");
  auto identified = check_run_receipt_identity(ctx.w.view(), c.run);
  if (!identified) return fail(std::move(identified.error()));
  const Run& run = **identified;
  if (run.delivery == DeliveryState::Pending || run.report) return invalid("invalid result receipt");
  const std::string task_id = run.task_id;
  const std::uint64_t revision = run.task_revision;
  ctx.w.run(c.run.run_id).report = c.report;
  auto task = ctx.w.view().tasks.find(task_id);
  if (task == ctx.w.view().tasks.end()) return invalid("unknown task");
  // A report on an outdated revision is kept without offering the task for acceptance: a run
  // prepared at revision 1 leaves the phase alone once the task is at revision 2.
  if (task->second.latest_run == c.run.run_id && task->second.current_revision() == revision)
    ctx.w.task(task_id).phase = TaskPhase::awaiting_acceptance;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::ConfirmStopped& c) {
  if (is_blank(c.evidence)) return invalid("empty required field");
  auto identified = check_run_receipt_identity(ctx.w.view(), c.run);
  if (!identified) return fail(std::move(identified.error()));
  const Run& run = **identified;
  if (run.stopped_evidence) return invalid("execution already stopped");
  const std::string task_id = run.task_id;
  ctx.w.run(c.run.run_id).stopped_evidence = c.evidence;
  auto task = ctx.w.view().tasks.find(task_id);
  if (task == ctx.w.view().tasks.end()) return invalid("unknown task");
  const TaskPhase phase = task->second.phase;
  // After a report the phase is awaiting_acceptance and stays so, which lets report and stop
  // arrive in either order; a stop without a report makes the task ready again.
  if (task->second.latest_run == c.run.run_id &&
      (phase == TaskPhase::dispatching || phase == TaskPhase::executing))
    ctx.w.task(task_id).phase = TaskPhase::ready;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::AcceptTask& c) {
  const ManagerLedgerState& s = ctx.w.view();
  if (is_blank(c.evidence)) return invalid("empty required field");
  auto task = s.tasks.find(c.task_id);
  if (task == s.tasks.end()) return invalid("unknown task");
  auto run = s.runs.find(c.run_id);
  if (run == s.runs.end()) return invalid("unknown run");
  if (run->second.task_id != c.task_id || run->second.task_revision != c.task_revision ||
      c.task_revision != task->second.current_revision() || task->second.latest_run != c.run_id)
    return invalid("acceptance does not match current execution revision");
  // Having both facts is not enough, since a report on an older revision never set this phase.
  if (!run->second.report || !run->second.stopped_evidence ||
      task->second.phase != TaskPhase::awaiting_acceptance)
    return invalid("acceptance requires result and confirmed stop");
  Task& writable = ctx.w.task(c.task_id);
  writable.phase = TaskPhase::accepted;
  writable.acceptance_evidence = c.evidence;
  return {};
}

}  // namespace velbrin::manager
