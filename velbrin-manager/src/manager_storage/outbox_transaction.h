#pragma once

// Queuing one outbox message for a running agent (a follow-up or a cancellation request), once per
// request identifier. It only records: nothing is sent, interrupted or accepted here.

#include "manager_records/outbox_request.h"
#include "manager_storage/plan_transaction.h"

namespace velbrin::manager {

inline constexpr std::string_view kRequestKeyPrefix = "manager-request:";
inline constexpr std::string_view kRequestMessagePrefix = "manager-request-message:";

// Refused with conflict: over 524,288 bytes, unreadable, version other than 1 or an identifier
// outside its rule.
TransactionResult<RequestRecord> read_request_record(std::string_view text);
TransactionResult<> check_request_result_size(const OutboxRequestResult& result);

// The run must exist (not_found) at the referenced task revision and launch (conflict).
TransactionResult<> check_run_reference(const std::map<std::string, Run, std::less<>>& runs,
                                        const RunRef& run);
// A follow-up's preceding message must be stored exactly as referenced and belong to the same task and run.
TransactionResult<> check_follow_up_previous(
    const std::map<std::string, ManagerMessage, std::less<>>& messages, const MessageDraft& draft,
    const std::optional<MessageRef>& previous);

TransactionResult<DecisionRequest> build_outbox_decision(const WorkspaceSnapshot& manager,
                                                         const OutboxRequest& request,
                                                         const std::string& key);
// Nothing before the decision itself may have appended its message or, for a cancellation, retired
// or stopped its run.
TransactionResult<> check_request_decision_history(const std::vector<DecisionRequest>& decisions,
                                                   const DecisionRequest& decision, const MessageDraft& draft,
                                                   bool cancel_request);
TransactionResult<OutboxRequestResult> build_request_result(const ManagerLedgerState& ledger,
                                                            std::uint64_t configuration_revision,
                                                            const DecisionRequest& decision,
                                                            std::string_view request_id, bool historical);

TransactionResult<OutboxRequestResult> handle_manager_request(const PlanningScope& scope,
                                                              OutboxRequest request);

}  // namespace velbrin::manager
