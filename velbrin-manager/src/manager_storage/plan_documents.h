#pragma once

// The record a plan decision keeps as its rationale, read back by the rules a replay relies on.

#include <cstdint>
#include <string_view>

#include "base/expected.h"
#include "manager_records/plan_request.h"
#include "manager_records/result_records.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

inline constexpr std::uint64_t kPlanRecordCap = 16'384;
inline constexpr std::size_t kPlanOperationLimit = 16;

// The identifier of a plan, outbox request or resolution: 1 to 128 bytes of ASCII letters,
// digits, "-", "." and "_".
bool valid_transaction_identifier(std::string_view id);

// Refused with conflict: over 16,384 bytes, unreadable, version other than 1, 0 or more than 16
// operations, or an identifier outside its rule.
expected<PlanRecord, TransactionErrorCode> read_plan_record(std::string_view text);

// The compact JSON of a request and of a result must each fit 524,288 bytes; they are counted, not
// built. too_large past the cap, unavailable for any other writer failure.
expected<void, TransactionErrorCode> measure_plan_request(const PlanRequest& request);
expected<void, TransactionErrorCode> measure_plan_result(const PlanResult& result);

}  // namespace velbrin::manager
