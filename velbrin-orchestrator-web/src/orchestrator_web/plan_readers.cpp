/*
 * Reads a plan request from JSON: its revisions, a list of operations and, where present, messages
 * and answers. The readers nest as the data does: the request reads its operations, an operation
 * its task spec or dependencies. Where a record comes in several kinds, tagged_variant picks the
 * kind first, and that choice decides which members are then laid out and taken. The first failure
 * at a level is returned as that level's error, so no half-filled request leaves these functions.
 */
#include "orchestrator_web/plan_readers.h"

#include <array>

#include "orchestrator_web/request_readers.h"

namespace velbrin::orchestrator_web {
namespace {

namespace pr = manager::plan_request;

// required_record takes a reader with a single Value argument, while list_of also needs the reader
// of its elements; this wrapper and the next supply that second argument.
RecordResult<std::vector<manager::PlanDependency>> read_dependency_list(const Value& value) {
  return list_of(value, &read_plan_dependency);
}

RecordResult<std::vector<manager::PlanOperation>> read_operation_list(const Value& value) {
  return list_of(value, &read_plan_operation);
}

}  // namespace

RecordResult<manager::PlanTaskSpec> read_plan_task_spec(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"objective", "scope", "acceptance"};
  // The slots follow the order of kNames, so a change to that list must be matched by the indexes
  // in the takes below. All three texts are required.
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  manager::PlanTaskSpec spec;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), spec.objective, failure) ||
      !take(required_text((*slots)[1], kNames[1]), spec.scope, failure) ||
      !take(required_text((*slots)[2], kNames[2]), spec.acceptance, failure))
    return fail(std::move(failure));
  return spec;
}

RecordResult<manager::PlanDependency> read_plan_dependency(const Value& value) {
  static constexpr std::array<std::string_view, 1> kKinds{"accepted_task_revision"};
  static constexpr std::array<std::string_view, 2> kNames{"task_id", "task_revision"};
  // With one kind the index tells nothing and is not used; the call is there to reject a
  // dependency with another tag. A second kind would need a branch on the index, as in
  // read_plan_operation.
  auto kind = tagged_variant(value, "kind", kKinds, true);
  if (!kind) return fail(std::move(kind.error()));
  // The tag is not among kNames, so record_slots is given its name separately; slot 0 is therefore
  // task_id and not the kind.
  auto slots = record_slots(value, RecordShape{kNames, 2}, "kind", 1);
  if (!slots) return fail(std::move(slots.error()));
  manager::PlanDependency dependency;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), dependency.task_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), dependency.task_revision, failure))
    return fail(std::move(failure));
  return dependency;
}

RecordResult<manager::PlanOperation> read_plan_operation(const Value& value) {
  // The order of these names is what the switch below relies on: "create_goal" is index 0 and
  // "revise_task" index 2. Moving a name without its case would read one operation as another.
  static constexpr std::array<std::string_view, 4> kKinds{"create_goal", "create_task", "revise_task",
                                                          "revise_task_dependencies"};
  auto kind = tagged_variant(value, "kind", kKinds, true);
  if (!kind) return fail(std::move(kind.error()));
  std::string failure;
  // Each branch has its own kNames, so the same slot number means different members: slot 1 is the
  // objective of a goal, the goal_id of a task and the expected revision in both revise kinds.
  switch (*kind) {
    case 0: {
      static constexpr std::array<std::string_view, 3> kNames{"goal_id", "objective", "acceptance"};
      auto slots = record_slots(value, RecordShape{kNames, 3}, "kind", 1);
      if (!slots) return fail(std::move(slots.error()));
      pr::CreateGoal goal;
      if (!take(required_text((*slots)[0], kNames[0]), goal.goal_id, failure) ||
          !take(required_text((*slots)[1], kNames[1]), goal.objective, failure) ||
          !take(required_text((*slots)[2], kNames[2]), goal.acceptance, failure))
        return fail(std::move(failure));
      return goal;
    }
    case 1: {
      static constexpr std::array<std::string_view, 4> kNames{"task_id", "goal_id", "project_id", "spec"};
      auto slots = record_slots(value, RecordShape{kNames, 4}, "kind", 1);
      if (!slots) return fail(std::move(slots.error()));
      pr::CreateTask task;
      // Only goal_id is read as optional, so a task can be created outside any goal; its project
      // and its spec must be given.
      if (!take(required_text((*slots)[0], kNames[0]), task.task_id, failure) ||
          !take(optional_text((*slots)[1], kNames[1]), task.goal_id, failure) ||
          !take(required_text((*slots)[2], kNames[2]), task.project_id, failure) ||
          !take(required_record((*slots)[3], kNames[3], &read_plan_task_spec), task.spec, failure))
        return fail(std::move(failure));
      return task;
    }
    case 2: {
      static constexpr std::array<std::string_view, 3> kNames{"task_id", "expected_task_revision", "spec"};
      auto slots = record_slots(value, RecordShape{kNames, 3}, "kind", 1);
      if (!slots) return fail(std::move(slots.error()));
      pr::ReviseTask revise;
      // The spec goes through the same reader as for a new task, so a revision has to give all
      // three texts again, even those that did not change.
      if (!take(required_text((*slots)[0], kNames[0]), revise.task_id, failure) ||
          !take(required_unsigned((*slots)[1], kNames[1]), revise.expected_task_revision, failure) ||
          !take(required_record((*slots)[2], kNames[2], &read_plan_task_spec), revise.spec, failure))
        return fail(std::move(failure));
      return revise;
    }
    // Index 3, "revise_task_dependencies", lands here. So would any kind added to kKinds without a
    // case of its own, and it would be read with the members of this one. As the last branch,
    // default also lets every path through the switch return.
    default: {
      static constexpr std::array<std::string_view, 3> kNames{"task_id", "expected_task_revision",
                                                              "dependencies"};
      auto slots = record_slots(value, RecordShape{kNames, 3}, "kind", 1);
      if (!slots) return fail(std::move(slots.error()));
      // This operation carries no spec, only the list of dependencies, each element of which is
      // read by read_plan_dependency.
      pr::ReviseTaskDependencies revise;
      if (!take(required_text((*slots)[0], kNames[0]), revise.task_id, failure) ||
          !take(required_unsigned((*slots)[1], kNames[1]), revise.expected_task_revision, failure) ||
          !take(required_record((*slots)[2], kNames[2], &read_dependency_list), revise.dependencies, failure))
        return fail(std::move(failure));
      return revise;
    }
  }
}

RecordResult<manager::PlanRequest> read_plan_request(const Value& value) {
  static constexpr std::array<std::string_view, 6> kNames{
      "planning_id", "expected_configuration_revision", "expected_ledger_revision", "operations", "messages",
      "answers"};
  auto slots = record_slots(value, RecordShape{kNames, 4});
  if (!slots) return fail(std::move(slots.error()));
  manager::PlanRequest request;
  std::string failure;
  // These four members are required and are read before the optional lists, so a fault in
  // operations is reported ahead of one in messages or answers.
  if (!take(required_text((*slots)[0], kNames[0]), request.planning_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), request.expected_configuration_revision, failure) ||
      !take(required_unsigned((*slots)[2], kNames[2]), request.expected_ledger_revision, failure) ||
      !take(required_record((*slots)[3], kNames[3], &read_operation_list), request.operations, failure))
    return fail(std::move(failure));
  // A null pointer means the member was left out, and the request keeps its default messages. An
  // explicit JSON null is a value, so it goes to the list reader, unlike in optional_enumeration,
  // where null counts as absent.
  if ((*slots)[4] != nullptr && !take(read_resolve_message_ref_list(*(*slots)[4]), request.messages, failure))
    return fail(std::move(failure));
  // Answers are independent of messages: either list may be sent without the other.
  if ((*slots)[5] != nullptr && !take(read_resolve_answer_list(*(*slots)[5]), request.answers, failure))
    return fail(std::move(failure));
  return request;
}

}  // namespace velbrin::orchestrator_web
