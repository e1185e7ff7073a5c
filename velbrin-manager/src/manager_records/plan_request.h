/*
 * Declares the plain data types of a plan request, a resolve request and their results, together
 * with the JSON codecs for them. Both requests carry the revisions the sender expects, references
 * to messages, and answers; a plan request adds a list of operations. The types hold values and do
 * no checking of their own, and the codecs are defined in plan_request.cpp.
 */
#pragma once

// What a managing agent asks of a plan, and what the plan answers: goals and tasks created or
// revised, inbox messages resolved, answers queued.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "manager_records/message_records.h"
#include "manager_records/result_records.h"

namespace velbrin::manager {

// Used whole both when a task is created and when it is revised, so a revision carries all three
// texts and has no way to mark one as unchanged.
struct PlanTaskSpec {
  std::string objective;
  std::string scope;
  std::string acceptance;
  // The defaulted comparison covers every member, so a new member joins it by itself but must have
  // its own operator==. The same goes for the other structs here.
  friend bool operator==(const PlanTaskSpec&, const PlanTaskSpec&) = default;
};

// The only kind of dependency: an accepted revision of another task ("accepted_task_revision").
struct PlanDependency {
  std::string task_id;
  std::uint64_t task_revision = 0;
  friend bool operator==(const PlanDependency&, const PlanDependency&) = default;
};

namespace plan_request {
struct CreateGoal {
  std::string goal_id;
  std::string objective;
  std::string acceptance;
  friend bool operator==(const CreateGoal&, const CreateGoal&) = default;
};
struct CreateTask {
  std::string task_id;
  // Empty when the task names no goal, which is different from a goal whose id is an empty string.
  std::optional<std::string> goal_id;
  std::string project_id;
  PlanTaskSpec spec;
  friend bool operator==(const CreateTask&, const CreateTask&) = default;
};
struct ReviseTask {
  std::string task_id;
  std::uint64_t expected_task_revision = 0;
  PlanTaskSpec spec;
  friend bool operator==(const ReviseTask&, const ReviseTask&) = default;
};
// Dependencies are revised by an operation of their own: neither CreateTask nor ReviseTask has a
// place for them.
struct ReviseTaskDependencies {
  std::string task_id;
  std::uint64_t expected_task_revision = 0;
  std::vector<PlanDependency> dependencies;
  friend bool operator==(const ReviseTaskDependencies&, const ReviseTaskDependencies&) = default;
};
}  // namespace plan_request

// Tagged by "kind" with the same names as the results.
using PlanOperation = std::variant<plan_request::CreateGoal, plan_request::CreateTask,
                                   plan_request::ReviseTask, plan_request::ReviseTaskDependencies>;

// Shared by PlanRequest and ResolveRequest, so a change here alters the JSON of both.
struct ResolveAnswer {
  std::string question_id;
  std::string reply_id;
  std::string body;
  friend bool operator==(const ResolveAnswer&, const ResolveAnswer&) = default;
};

struct PlanRequest {
  std::string planning_id;
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
  // One list for all kinds, so the order in which different operations were given is kept.
  std::vector<PlanOperation> operations;
  std::vector<MessageRef> messages;
  std::vector<ResolveAnswer> answers;
  friend bool operator==(const PlanRequest&, const PlanRequest&) = default;
};

struct PlanResult {
  bool historical = false;
  std::uint64_t configuration_revision = 0;
  std::uint64_t ledger_revision = 0;
  std::string planning_id;
  std::vector<PlanOperationResult> operations;
  std::vector<MessageRef> resolved;
  std::vector<MessageRef> queued_answers;
  // A result that is built without setting this reports "saved"; a caller with another outcome has
  // to set it.
  std::string disposition = "saved";
  bool delivery_attempted = false;
  friend bool operator==(const PlanResult&, const PlanResult&) = default;
};

struct ResolveRequest {
  std::string processing_id;
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
  std::vector<MessageRef> messages;
  std::vector<ResolveAnswer> answers;
  friend bool operator==(const ResolveRequest&, const ResolveRequest&) = default;
};

// Has the members of PlanResult except operations, with processing_id in place of planning_id.
struct ResolutionResult {
  bool historical = false;
  std::uint64_t configuration_revision = 0;
  std::uint64_t ledger_revision = 0;
  std::string processing_id;
  std::vector<MessageRef> resolved;
  std::vector<MessageRef> queued_answers;
  std::string disposition = "saved";
  bool delivery_attempted = false;
  friend bool operator==(const ResolutionResult&, const ResolutionResult&) = default;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
// Each type declared here needs its definition in plan_request.cpp. The alternatives of
// PlanOperation are listed as well as the variant itself, since each is a record with its own
// codec.
VELBRIN_JSON_CODEC(manager::PlanTaskSpec);
VELBRIN_JSON_CODEC(manager::PlanDependency);
VELBRIN_JSON_CODEC(manager::plan_request::CreateGoal);
VELBRIN_JSON_CODEC(manager::plan_request::CreateTask);
VELBRIN_JSON_CODEC(manager::plan_request::ReviseTask);
VELBRIN_JSON_CODEC(manager::plan_request::ReviseTaskDependencies);
VELBRIN_JSON_CODEC(manager::PlanOperation);
VELBRIN_JSON_CODEC(manager::ResolveAnswer);
VELBRIN_JSON_CODEC(manager::PlanRequest);
VELBRIN_JSON_CODEC(manager::PlanResult);
VELBRIN_JSON_CODEC(manager::ResolveRequest);
VELBRIN_JSON_CODEC(manager::ResolutionResult);
}  // namespace velbrin::manager_json
