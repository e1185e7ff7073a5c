/*
 * Copies a saved workspace into a JSON record of goals, tasks and project ids, within fixed
 * limits. The number of entries is checked first, then one TextBudget is shared by the three
 * loops, which charge each entry's text before copying it. Any failure returns at once and the
 * lists built so far are dropped. Member names, phase names and revisions are not charged, so the
 * finished JSON is larger than the text budget.
 */
#include "orchestrator_web/offline_snapshot.h"

#include <array>

#include "orchestrator_web/response_values.h"

namespace velbrin::orchestrator_web {
namespace {

using manager_json::Value;

// The text still allowed into the record; every copied string is charged before it is copied.
class TextBudget {
 public:
  explicit TextBudget(std::size_t remaining) : remaining_(remaining) {}
  bool charge(std::string_view text) {
    // Comparing before subtracting keeps the unsigned remainder from wrapping. With 10 left, a
    // text of 10 bytes fits and leaves 0; after that only empty texts pass.
    if (text.size() > remaining_) return false;
    remaining_ -= text.size();
    return true;
  }

 private:
  std::size_t remaining_;
};

std::string_view phase_name(manager::TaskPhase phase) {
  static constexpr std::array<std::string_view, 5> kNames{"ready", "dispatching", "executing",
                                                          "awaiting_acceptance", "accepted"};
  // The phase's numeric value is the index, so the names must follow the order of the enumeration,
  // and a new phase needs a name here.
  return kNames[static_cast<std::size_t>(phase)];
}

}  // namespace

expected<Value, std::string> build_offline_snapshot(const manager::WorkspaceSnapshot& manager) {
  const auto& ledger = manager.ledger;
  const std::string too_large = "too_large";
  const std::size_t entries = ledger.goals.size() + ledger.tasks.size() + manager.projects.size();
  // Both limits are inclusive: 4,096 goals, tasks and projects together pass, 4,097 do not. The
  // name check also keeps the subtraction below from wrapping; a name of 44 bytes leaves 262,100
  // for the rest.
  if (entries > kSnapshotEntryLimit || manager.settings.name.size() > kSnapshotTextBudget)
    return fail(too_large);
  TextBudget budget(kSnapshotTextBudget - manager.settings.name.size());

  manager_json::ValueArray goals;
  for (const auto& [id, goal] : ledger.goals) {
    if (!budget.charge(id) || !budget.charge(goal.objective) || !budget.charge(goal.acceptance))
      return fail(too_large);
    SortedObject object;
    object.set("acceptance", Value{goal.acceptance})
        .set("id", Value{id})
        .set("objective", Value{goal.objective});
    goals.push_back(object.take());
  }

  manager_json::ValueArray tasks;
  for (const auto& [id, task] : ledger.tasks) {
    // This must come before back(), which is undefined on an empty list. Only the last revision is
    // recorded, so a task revised twice shows its third text.
    if (task.spec_revisions.empty()) return fail(std::string("unavailable"));
    const auto& spec = task.spec_revisions.back();
    // A task without a goal charges nothing for it and gets a null goal_id.
    if (!budget.charge(id) || (task.goal_id && !budget.charge(*task.goal_id)) ||
        !budget.charge(task.project_id) || !budget.charge(spec.objective) || !budget.charge(spec.scope) ||
        !budget.charge(spec.acceptance))
      return fail(too_large);
    SortedObject object;
    object.set("acceptance", Value{spec.acceptance})
        .set("goal_id", task.goal_id ? Value{*task.goal_id} : Value{})
        .set("id", Value{id})
        .set("objective", Value{spec.objective})
        .set("phase", Value{std::string(phase_name(task.phase))})
        .set("project_id", Value{task.project_id})
        .set("scope", Value{spec.scope});
    tasks.push_back(object.take());
  }

  manager_json::ValueArray projects;
  for (const auto& [id, project] : manager.projects) {
    if (!budget.charge(id)) return fail(too_large);
    projects.push_back(Value{id});
  }

  SortedObject record;
  record.set("configuration_revision", Value{manager.revision})
      .set("goals", Value{std::move(goals)})
      .set("ledger_revision", Value{ledger.revision()})
      .set("name", Value{manager.settings.name})
      .set("projects", Value{std::move(projects)})
      .set("snapshot_only", Value{true})
      .set("tasks", Value{std::move(tasks)});
  return record.take();
}

}  // namespace velbrin::orchestrator_web
