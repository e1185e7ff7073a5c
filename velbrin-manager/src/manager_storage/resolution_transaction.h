#pragma once

// Closing pending inbox messages and queuing answers to the questions among them, once per
// processing identifier, in one decision.

#include "manager_records/plan_request.h"
#include "manager_storage/plan_transaction.h"

namespace velbrin::manager {

inline constexpr std::string_view kResolveKeyPrefix = "manager-resolve:";
inline constexpr std::size_t kResolveRecordCap = 512;

// Refused with conflict: over 512 bytes, unreadable, version other than 1 or an identifier outside its rule.
TransactionResult<ResolveRecord> read_resolve_record(std::string_view text);
TransactionResult<> check_resolution_result_size(const ResolutionResult& result);

TransactionResult<DecisionRequest> build_resolve_decision(const WorkspaceSnapshot& manager,
                                                          const ResolveRequest& request,
                                                          const std::string& key);
TransactionResult<ResolutionResult> build_resolution_result(const WorkspaceSnapshot& manager,
                                                            const DecisionRequest& decision,
                                                            std::string_view processing_id, bool historical);

TransactionResult<ResolutionResult> handle_manager_resolve(const PlanningScope& scope,
                                                           ResolveRequest request);

}  // namespace velbrin::manager
