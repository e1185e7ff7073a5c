/*
 * Turns the JSON bodies of the execution requests into the manager's request records. Each record
 * reader lists its member names, has record_slots lay the values out in that order, and takes slot
 * i under name i into the request. The chain of takes stops at the first failure, whose text
 * becomes the answer, so a caller gets either a full request or one error. Revisions are carried
 * along as sent and compared with nothing here.
 */
#include "orchestrator_web/execution_readers.h"

#include <array>

#include "orchestrator_web/api_command.h"
#include "orchestrator_web/request_readers.h"

namespace velbrin::orchestrator_web {
namespace {

// Absent or null is none; anything else is read as the enumeration.
template <class T>
RecordResult<std::optional<T>> optional_enumeration(const Value* slot,
                                                    RecordResult<T> (*reader)(const Value&)) {
  if (slot == nullptr || slot->is_null()) return std::optional<T>();
  // A failed read passes through map untouched, so an unknown name stays an error and does not
  // turn into none.
  return reader(*slot).map([](T chosen) { return std::optional<T>(chosen); });
}

// The members that open a retirement and a stop confirmation, in this order.
constexpr std::string_view kRequestId = "request_id";
constexpr std::string_view kConfiguration = "expected_configuration_revision";
constexpr std::string_view kLedger = "expected_ledger_revision";
constexpr std::string_view kRun = "run";

}  // namespace

RecordResult<manager::ExecutionTransport> read_run_transport(const Value& value) {
  // The index is the name's position in kExecutionTransportNames, and the cast makes position 1
  // the enumerator of value 1. The table and the enumeration must therefore keep the same order.
  return name_enumeration(value, manager::kExecutionTransportNames).map([](std::size_t index) {
    return static_cast<manager::ExecutionTransport>(index);
  });
}

RecordResult<manager::ExecutionRequest> read_execution_preview_request(const Value& value) {
  static constexpr std::array<std::string_view, 6> kNames{"transport",    "task_id", "task_revision",
                                                          kConfiguration, kLedger,   "agent"};
  auto slots = record_slots(value, RecordShape{kNames, 6});
  if (!slots) return fail(std::move(slots.error()));
  manager::ExecutionRequest request;
  std::string failure;
  // Transport and agent may be left out or null and are then empty in the request; the four
  // members between them are required. The task and the revisions go into request.checks, the two
  // choices onto the request itself.
  if (!take(optional_enumeration((*slots)[0], &read_run_transport), request.transport, failure) ||
      !take(required_text((*slots)[1], kNames[1]), request.checks.task_id, failure) ||
      !take(required_unsigned((*slots)[2], kNames[2]), request.checks.task_revision, failure) ||
      !take(required_unsigned((*slots)[3], kNames[3]), request.checks.expected_configuration_revision,
            failure) ||
      !take(required_unsigned((*slots)[4], kNames[4]), request.checks.expected_ledger_revision, failure) ||
      !take(optional_enumeration((*slots)[5], &read_web_agent_kind), request.agent, failure))
    return fail(std::move(failure));
  return request;
}

RecordResult<manager::RetirePreparationRequest> read_retire_preparation_request(const Value& value) {
  static constexpr std::array<std::string_view, 4> kNames{kRequestId, kConfiguration, kLedger, kRun};
  auto slots = record_slots(value, RecordShape{kNames, 4});
  if (!slots) return fail(std::move(slots.error()));
  manager::RetirePreparationRequest request;
  std::string failure;
  // With both request_id and run malformed only the request_id failure is reported, since ||
  // leaves the later members unread.
  if (!take(required_text((*slots)[0], kNames[0]), request.request_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), request.expected_configuration_revision, failure) ||
      !take(required_unsigned((*slots)[2], kNames[2]), request.expected_ledger_revision, failure) ||
      !take(required_record((*slots)[3], kNames[3], &read_run_ref), request.run, failure))
    return fail(std::move(failure));
  return request;
}

RecordResult<manager::ConfirmStoppedRequest> read_confirm_stopped_request(const Value& value) {
  // The first four names stand as in a retirement, so slots 0 to 3 are taken the same way;
  // evidence follows as slot 4 and is required too.
  static constexpr std::array<std::string_view, 5> kNames{kRequestId, kConfiguration, kLedger, kRun,
                                                          "evidence"};
  auto slots = record_slots(value, RecordShape{kNames, 5});
  if (!slots) return fail(std::move(slots.error()));
  manager::ConfirmStoppedRequest request;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), request.request_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), request.expected_configuration_revision, failure) ||
      !take(required_unsigned((*slots)[2], kNames[2]), request.expected_ledger_revision, failure) ||
      !take(required_record((*slots)[3], kNames[3], &read_run_ref), request.run, failure) ||
      !take(required_text((*slots)[4], kNames[4]), request.evidence, failure))
    return fail(std::move(failure));
  return request;
}

}  // namespace velbrin::orchestrator_web
