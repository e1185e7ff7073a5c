#pragma once
// Readers of a plan: its operations, task definitions and dependencies. Form only; the
// planning service judges identifiers, revisions and references.

#include "manager_records/plan_request.h"
#include "orchestrator_web/record_reader.h"

namespace velbrin::orchestrator_web {

RecordResult<manager::PlanTaskSpec> read_plan_task_spec(const Value& value);
RecordResult<manager::PlanDependency> read_plan_dependency(const Value& value);
RecordResult<manager::PlanOperation> read_plan_operation(const Value& value);
RecordResult<manager::PlanRequest> read_plan_request(const Value& value);

}  // namespace velbrin::orchestrator_web
