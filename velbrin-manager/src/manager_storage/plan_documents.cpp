/*
 * Bounds plan documents by size and form: requests and results are measured by running their JSON
 * through a counter, while a stored record is parsed and then held to the limits a replay needs.
 */
#include "manager_storage/plan_documents.h"

#include <algorithm>

#include "manager_json/json_writer.h"

namespace velbrin::manager {

namespace {

constexpr std::size_t kIdentifierLimit = 128;
static_assert(kPlanRequestLimit == manager_json::kManagerFileLimit);

bool identifier_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

template <class T>
expected<void, TransactionErrorCode> measure(const T& document, std::uint64_t cap) {
  manager_json::CountingWriter counter = manager_json::plan_counter(0, cap);
  manager_json::CountingSink sink(counter);
  manager_json::JsonWriter writer(sink);
  if (manager_json::Json<T>::write(writer, document)) return {};
  return fail(counter.exceeded ? TransactionErrorCode::TooLarge : TransactionErrorCode::Unavailable);
}

}  // namespace

expected<void, TransactionErrorCode> measure_plan_request(const PlanRequest& request) {
  return measure(request, kPlanRequestLimit);
}
expected<void, TransactionErrorCode> measure_plan_result(const PlanResult& result) {
  return measure(result, manager_json::kResultLimit);
}

bool valid_transaction_identifier(std::string_view id) {
  // The empty test is needed because all_of is true for an empty range.
  return !id.empty() && id.size() <= kIdentifierLimit && std::ranges::all_of(id, identifier_byte);
}

expected<PlanRecord, TransactionErrorCode> read_plan_record(std::string_view text) {
  // The size is tested before parsing, so an oversized text is refused without being read.
  if (text.size() > kPlanRecordCap) return fail(TransactionErrorCode::Conflict);
  auto record = read_plan_record_document(text);
  // The parse failure is tested first, so the fields are read from a parsed record alone. Sixteen
  // operations pass; none or seventeen are a conflict.
  if (!record || record->version != 1 || record->operations.empty() ||
      record->operations.size() > kPlanOperationLimit || !valid_transaction_identifier(record->planning_id))
    return fail(TransactionErrorCode::Conflict);
  return std::move(*record);
}

}  // namespace velbrin::manager
