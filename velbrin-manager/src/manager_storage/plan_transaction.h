#pragma once

// A managing agent's plan, committed idempotently: the same planning identifier always answers with
// the result of its first commit, and nothing is written on any failure.

#include <filesystem>
#include <string>

#include "ledger/workspace_record.h"
#include "manager_records/plan_request.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/plan_decision.h"
#include "manager_storage/shared_helpers.h"

namespace velbrin::manager {

// The Manager a caller is bound to.
struct PlanningScope {
  std::filesystem::path registry_directory;
  std::string manager_id;
  std::filesystem::path manager_record_path;
};

// The frame every Manager transaction opens with: a normalised scope folder, a preliminary open and
// the locked open, both still at the scope's record path. The lock is held while the result lives.
TransactionResult<OpenManager> open_transaction_manager(const PlanningScope& scope);

struct MessageResults {
  std::vector<MessageRef> resolved;
  std::vector<MessageRef> queued_answers;
};
// The answers and the resolution a committed decision ends with, proved against the ledger.
TransactionResult<MessageResults> rebuild_message_results(const ManagerLedgerState& ledger,
                                                          const std::string& key,
                                                          std::span<const Change> changes);

// The result a committed plan decision stands for, rebuilt from the ledger.
TransactionResult<PlanResult> build_plan_result(const WorkspaceSnapshot& manager,
                                                const DecisionRequest& decision, std::string_view planning_id,
                                                bool historical);

TransactionResult<PlanResult> handle_manager_plan(const PlanningScope& scope, PlanRequest request);

}  // namespace velbrin::manager
