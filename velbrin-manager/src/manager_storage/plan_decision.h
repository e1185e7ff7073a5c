#pragma once

// A managing agent's plan checked against the loaded Manager and turned into one ledger decision:
// one change per operation, then the queued answers, then the resolution of the handled messages.

#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "ledger/workspace_record.h"
#include "manager_records/plan_request.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

template <class T = void>
using TransactionResult = expected<T, TransactionErrorCode>;

inline constexpr std::string_view kPlanKeyPrefix = "manager-plan:";

// Identifier texts: non-blank, at most 256 bytes. Long texts: non-blank, at most 65,536 bytes.
// Blank is invalid_request, too long too_large; texts are kept unchanged.
TransactionResult<> check_identifier_text(std::string_view text);
TransactionResult<> check_long_text(std::string_view text);

// The stored inbox messages the references name, in order; each must match its stored reference.
TransactionResult<std::vector<const ManagerMessage*>> resolve_inbox_refs(const ManagerLedgerState& ledger,
                                                                         const std::vector<MessageRef>& refs);

TransactionResult<DecisionRequest> build_plan_decision(const WorkspaceSnapshot& manager,
                                                       const PlanRequest& request);

}  // namespace velbrin::manager
