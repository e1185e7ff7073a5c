#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "manager_json/json_record.h"

namespace velbrin::manager {

namespace plan_operation {
struct CreateGoal {
  std::string goal_id;
  friend bool operator==(const CreateGoal&, const CreateGoal&) = default;
};
struct CreateTask {
  std::string task_id;
  std::uint64_t task_revision = 0;
  friend bool operator==(const CreateTask&, const CreateTask&) = default;
};
struct ReviseTask {
  std::string task_id;
  std::uint64_t task_revision = 0;
  friend bool operator==(const ReviseTask&, const ReviseTask&) = default;
};
struct ReviseTaskDependencies {
  std::string task_id;
  std::uint64_t task_revision = 0;
  friend bool operator==(const ReviseTaskDependencies&, const ReviseTaskDependencies&) = default;
};
}  // namespace plan_operation

// The outcome of one plan operation; tagged by "kind".
using PlanOperationResult = std::variant<plan_operation::CreateGoal, plan_operation::CreateTask,
                                         plan_operation::ReviseTask, plan_operation::ReviseTaskDependencies>;
inline constexpr std::string_view kPlanOperationResultTags[] = {"create_goal", "create_task", "revise_task",
                                                                "revise_task_dependencies"};

// The saved outcome of a plan.
struct PlanRecord {
  std::uint32_t version = 0;
  std::string planning_id;
  std::uint64_t configuration_revision = 0;
  std::vector<PlanOperationResult> operations;
  friend bool operator==(const PlanRecord&, const PlanRecord&) = default;
};

// The saved outcome of a resolution.
struct ResolveRecord {
  std::uint32_t version = 0;
  std::string processing_id;
  std::uint64_t configuration_revision = 0;
  friend bool operator==(const ResolveRecord&, const ResolveRecord&) = default;
};

// The contents of orchestrator-session-host.json.
struct SessionHostDescriptor {
  std::uint32_t version = 0;
  std::uint32_t pid = 0;
  std::uint16_t port = 0;
  std::string token;
};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::plan_operation::CreateGoal);
VELBRIN_JSON_CODEC(manager::plan_operation::CreateTask);
VELBRIN_JSON_CODEC(manager::plan_operation::ReviseTask);
VELBRIN_JSON_CODEC(manager::plan_operation::ReviseTaskDependencies);
VELBRIN_JSON_CODEC(manager::PlanOperationResult);
VELBRIN_JSON_CODEC(manager::PlanRecord);
VELBRIN_JSON_CODEC(manager::ResolveRecord);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// One result at the reader's position: object form ("kind" anywhere) or positional form.
manager_json::ReadResult<PlanOperationResult> read_plan_operation_result(manager_json::TextReader& reader);
// A whole plan record document by its reading rules alone (object or array, then only white space).
manager_json::ReadResult<PlanRecord> read_plan_record_document(std::string_view text);
manager_json::ReadResult<ResolveRecord> read_resolve_record_document(std::string_view text);

// Each returns the record's compact JSON, with no trailing line break.
std::string write_plan_record(const PlanRecord& record);
std::string write_resolve_record(const ResolveRecord& record);
std::string write_session_host_descriptor(const SessionHostDescriptor& descriptor);

}  // namespace velbrin::manager
