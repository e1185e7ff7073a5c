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

// A plan's texts are kept in manager.json, so the file's cap is the request's real bound: every
// plan the tool's schema admits (16 operations of 64 KiB texts) fits it, where the 524,288 bytes
// of a result would refuse four long goals.
inline constexpr std::uint64_t kPlanRequestLimit = 16'777'216;

// The compact JSON of a request must fit kPlanRequestLimit and that of a result 524,288 bytes;
// they are counted, not built. too_large past the cap, unavailable for any other writer failure.
expected<void, TransactionErrorCode> measure_plan_request(const PlanRequest& request);
expected<void, TransactionErrorCode> measure_plan_result(const PlanResult& result);

}  // namespace velbrin::manager
