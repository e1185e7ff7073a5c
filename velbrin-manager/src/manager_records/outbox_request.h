#pragma once

// An outbox request (a follow-up about a task or a cancellation request for a run), the record
// kept as its decision's rationale, and its result.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "manager_json/json_codec.h"
#include "manager_records/message_records.h"
#include "manager_records/run_ref.h"

namespace velbrin::manager {

namespace outbox_message {
struct FollowUp {
  std::string task_id;
  std::uint64_t task_revision = 0;
  std::optional<RunRef> run;
  std::optional<MessageRef> previous;
  std::string body;
  friend bool operator==(const FollowUp&, const FollowUp&) = default;
};
struct CancelRequest {
  RunRef run;
  std::string body;
  friend bool operator==(const CancelRequest&, const CancelRequest&) = default;
};
}  // namespace outbox_message
using OutboxMessage = std::variant<outbox_message::FollowUp, outbox_message::CancelRequest>;

struct OutboxRequest {
  std::string request_id;
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
  OutboxMessage message;
  friend bool operator==(const OutboxRequest&, const OutboxRequest&) = default;
};

struct RequestRecord {
  std::uint32_t version = 0;
  std::string request_id;
  std::uint64_t configuration_revision = 0;
  std::optional<MessageRef> previous;
  friend bool operator==(const RequestRecord&, const RequestRecord&) = default;
};

struct OutboxRequestResult {
  std::string request_id;
  MessageRef message;
  std::uint64_t configuration_revision = 0;
  std::uint64_t ledger_revision = 0;
  bool historical = false;
  bool cancel_request = false;  // else a follow-up
  bool delivery_attempted = false;
  friend bool operator==(const OutboxRequestResult&, const OutboxRequestResult&) = default;
};

// Strict: unknown or repeated members fail at every depth, in the object and the array form;
// "previous" and an attribution's "run" may be absent.
manager_json::ReadResult<RequestRecord> read_request_record_document(std::string_view text);
std::string write_request_record(const RequestRecord& record);

// The compact forms the outbox size cap counts: the request ("kind" first in its message, absent
// references as null) and the result document.
manager_json::WriteResult write_outbox_request(manager_json::JsonWriter& writer,
                                               const OutboxRequest& request);
manager_json::WriteResult write_outbox_request_result(manager_json::JsonWriter& writer,
                                                      const OutboxRequestResult& result);

}  // namespace velbrin::manager
