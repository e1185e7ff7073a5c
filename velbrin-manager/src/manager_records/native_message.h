#pragma once

// A message a run publishes into the "messages" folder of its receipt folder, and what it says.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manager_records/message_records.h"
#include "manager_records/run_ref.h"

namespace velbrin::manager {

namespace native_payload {
struct Question {
  std::string id;
  std::string body;
  friend bool operator==(const Question&, const Question&) = default;
};
struct Answer {
  std::string id;
  std::string question;
  std::string body;
  friend bool operator==(const Answer&, const Answer&) = default;
};
struct FollowUp {
  std::string id;
  std::optional<std::string> previous;
  std::string body;
  friend bool operator==(const FollowUp&, const FollowUp&) = default;
};
struct CancellationReply {
  std::string id;
  std::string request;
  CancellationOutcome outcome = CancellationOutcome::Acknowledged;
  std::string body;
  friend bool operator==(const CancellationReply&, const CancellationReply&) = default;
};
struct Received {
  MessageRef message;
  friend bool operator==(const Received&, const Received&) = default;
};
struct Processed {
  MessageRef message;
  friend bool operator==(const Processed&, const Processed&) = default;
};
}  // namespace native_payload

// Tagged by "kind"; the variant's index is its place here.
using NativeMessagePayload =
    std::variant<native_payload::Question, native_payload::Answer, native_payload::FollowUp,
                 native_payload::CancellationReply, native_payload::Received, native_payload::Processed>;
inline constexpr std::string_view kNativeMessagePayloadTags[] = {
    "question", "answer", "follow_up", "cancellation_reply", "received", "processed"};

struct NativeMessage {
  std::uint32_t version = 1;
  std::string manager_id;
  std::string task_id;
  RunRef run;
  std::uint64_t task_revision = 0;
  std::string event_id;
  std::uint64_t sequence = 0;
  NativeMessagePayload payload;
  friend bool operator==(const NativeMessage&, const NativeMessage&) = default;
};

// Members of a message file beyond this are never allocated for.
inline constexpr std::uint64_t kNativeMessageFileCap = 65'536;

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::native_payload::Question);
VELBRIN_JSON_CODEC(manager::native_payload::Answer);
VELBRIN_JSON_CODEC(manager::native_payload::FollowUp);
VELBRIN_JSON_CODEC(manager::native_payload::CancellationReply);
VELBRIN_JSON_CODEC(manager::native_payload::Received);
VELBRIN_JSON_CODEC(manager::native_payload::Processed);
VELBRIN_JSON_CODEC(manager::NativeMessagePayload);
VELBRIN_JSON_CODEC(manager::NativeMessage);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

// One payload at the reader's position (object or positional form). The reader refuses bytes that
// are not UTF-8, so text already known to be UTF-8 and raw file bytes go through the same entry.
manager_json::ReadResult<NativeMessagePayload> native_message_payload_from_text(
    manager_json::TextReader& reader);

// A whole message document: the record, then only white space.
manager_json::ReadResult<NativeMessage> read_native_message_record(std::string_view text);

// The compact written form, without a line feed: what the ledger keeps as the decision's rationale.
std::string write_native_message_record(const NativeMessage& message);

}  // namespace velbrin::manager
