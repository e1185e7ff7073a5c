/*
 * Routes each change to the rule for its type and holds the rules for goals, tasks and task
 * revisions. A task keeps its specs and its dependency lists in two parallel vectors with one
 * entry per revision. Creating a task starts both, and the two revising rules go through
 * append_task_revision, which extends both together.
 */
#include "ledger/change_rules.h"
#include "ledger/ledger_text.h"

namespace velbrin::manager {

LedgerResult<> apply_change(ChangeContext& ctx, const Change& change) {
  // Overload resolution picks the rule, so a new alternative in Change fails to compile until an
  // apply_rule accepts it.
  return std::visit([&ctx](const auto& c) { return apply_rule(ctx, c); }, change);
}

// Returns the first live Run in index order, or null. The pointer refers into state.runs and is
// valid only while that entry exists.
const std::pair<const std::string, Run>* live_run_of_task(const ManagerLedgerState& state,
                                                          std::string_view task_id) {
  auto ids = state.index.runs_by_task.find(task_id);
  if (ids == state.index.runs_by_task.end()) return nullptr;
  for (const std::string& id : ids->second) {
    auto run = state.runs.find(id);
    if (run->second.is_live()) return &*run;
  }
  return nullptr;
}

namespace {
bool spec_blank(const TaskSpec& spec) {
  return is_blank(spec.objective) || is_blank(spec.scope) || is_blank(spec.acceptance);
}
}  // namespace

LedgerResult<> append_task_revision(WorkingState& w, const std::string& task_id, const TaskSpec& spec,
                                    std::optional<std::vector<TaskDependency>> dependencies) {
  if (spec_blank(spec)) return invalid("empty required field");
  const auto* live = live_run_of_task(w.view(), task_id);
  if (!w.view().tasks.contains(task_id)) return invalid("unknown task");
  Task& task = w.task(task_id);
  // No value repeats the previous revision's dependencies, while an empty list removes them all.
  std::vector<TaskDependency> list =
      dependencies ? std::move(*dependencies) : task.dependency_revisions.back();
  task.spec_revisions.push_back(spec);
  task.dependency_revisions.push_back(std::move(list));
  w.note_new_revision(task_id, task.current_revision());
  // A new revision reopens even an accepted task. With no live Run it becomes ready; otherwise the
  // phase follows that Run, executing if it has started and dispatching if not.
  task.phase = !live                  ? TaskPhase::ready
               : live->second.started ? TaskPhase::executing
                                      : TaskPhase::dispatching;
  task.acceptance_evidence.reset();
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::CreateGoal& c) {
  if (is_blank(c.id) || is_blank(c.objective) || is_blank(c.acceptance))
    return invalid("empty required field");
  if (ctx.w.view().goals.contains(c.id)) return invalid("duplicate goal ID");
  ctx.w.insert_goal(c.id, Goal{c.objective, c.acceptance});
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::CreateTask& c) {
  if (is_blank(c.id) || is_blank(c.project_id) || spec_blank(c.spec)) return invalid("empty required field");
  if (ctx.w.view().tasks.contains(c.id)) return invalid("duplicate task ID");
  if (c.goal_id && !ctx.w.view().goals.contains(*c.goal_id)) return invalid("unknown goal");
  Task task;
  task.project_id = c.project_id;
  task.spec_revisions.push_back(c.spec);
  // Revision 1 begins with an empty dependency list, so both vectors have one entry and revision -
  // 1 indexes either of them.
  task.dependency_revisions.emplace_back();
  task.goal_id = c.goal_id;
  ctx.w.insert_task(c.id, std::move(task));
  ctx.w.note_new_revision(c.id, 1);
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::ReviseTask& c) {
  return append_task_revision(ctx.w, c.id, c.spec, std::nullopt);
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::ReviseTaskDependencies& c) {
  auto task = ctx.w.view().tasks.find(c.task_id);
  if (task == ctx.w.view().tasks.end()) return invalid("unknown task");
  // Guards against a change based on an outdated view: expecting revision 2 when the task is
  // already at 3 is refused.
  if (c.expected_task_revision != task->second.current_revision())
    return invalid("stale dependency task revision");
  // Taken as a copy because append_task_revision pushes onto the vector that holds this element.
  TaskSpec spec = task->second.spec_revisions.back();
  return append_task_revision(ctx.w, c.task_id, spec, c.dependencies);
}

}  // namespace velbrin::manager
