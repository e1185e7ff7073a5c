#pragma once

// A managing agent's plan, committed idempotently: the same planning identifier always answers with
// the result of its first commit, and nothing is written on any failure.

#include <filesystem>
#include <string>

#include "ledger/workspace_record.h"
#include "manager_records/plan_request.h"
#include "manager_storage/plan_decision.h"

namespace velbrin::manager {

// The Manager a caller is bound to.
struct PlanningScope {
  std::filesystem::path registry_directory;
  std::string manager_id;
  std::filesystem::path manager_record_path;
};

// The result a committed plan decision stands for, rebuilt from the ledger.
TransactionResult<PlanResult> build_plan_result(const WorkspaceSnapshot& manager,
                                                const DecisionRequest& decision, std::string_view planning_id,
                                                bool historical);

TransactionResult<PlanResult> handle_manager_plan(const PlanningScope& scope, PlanRequest request);

}  // namespace velbrin::manager
