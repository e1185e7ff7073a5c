/*
 * Defines the values that identify a stored message, say what kind of message it is and track its
 * direction and delivery, with the declarations that turn them into JSON and back. A MessageRef
 * holds a MessageAttribution, which may in turn name a run, so comparing two references compares
 * that whole chain. MessageKind is a variant over the structs in message_kind, and arrays of names
 * run parallel to it and to the enums. Most readers come in pairs, one taking a TextReader and
 * one, ending in _content, taking a Value; both report failure through ReadResult.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manager_records/run_ref.h"

namespace velbrin::manager {

// To whom a message belongs: a task revision and, where it concerns one, a run.
struct MessageAttribution {
  std::string task_id;
  std::uint64_t task_revision = 0;
  // Empty when no run is concerned. An attribution without a run never equals one with a run, even
  // for the same task and revision.
  std::optional<RunRef> run;

  // Compares every member, so the same task at revisions 3 and 4 gives two unequal attributions.
  friend bool operator==(const MessageAttribution&, const MessageAttribution&) = default;
};

// Names one stored message exactly.
struct MessageRef {
  std::string id;
  // Takes part in equality: the same id with sequences 1 and 2 makes two different references.
  std::uint64_t sequence = 0;
  MessageAttribution attribution;

  friend bool operator==(const MessageRef&, const MessageRef&) = default;
};

// Enumerators count from 0 and line up with the name arrays below: Result is 1 and
// kReceiptKindNames[1] is "Result". A new or moved enumerator needs the same change in its array,
// for this enum and the three after it.
enum class ReceiptKind { Started, Result };
enum class CancellationOutcome { Acknowledged, UnableToCancel };
enum class MessageDirection { Inbox, Outbox };
enum class DeliveryState { Pending, Sending, Sent };

inline constexpr std::string_view kReceiptKindNames[] = {"Started", "Result"};
inline constexpr std::string_view kCancellationOutcomeNames[] = {"Acknowledged", "UnableToCancel"};
inline constexpr std::string_view kMessageDirectionNames[] = {"Inbox", "Outbox"};
inline constexpr std::string_view kDeliveryStateNames[] = {"Pending", "Sending", "Sent"};

namespace message_kind {
// Has no members, so two of them always compare equal; the choice of alternative carries all the
// information.
struct Question {
  friend bool operator==(const Question&, const Question&) = default;
};
struct Answer {
  // A bare string rather than a MessageRef, so no sequence or attribution comes with it.
  std::string question;
  friend bool operator==(const Answer&, const Answer&) = default;
};
struct FollowUp {
  // Optional, so a follow-up that names no earlier message can still be represented.
  std::optional<std::string> previous;
  friend bool operator==(const FollowUp&, const FollowUp&) = default;
};
struct RunReceiptNotification {
  std::string receipt_source;
  // The initializer keeps a default-constructed notification from holding an indeterminate kind.
  ReceiptKind kind = ReceiptKind::Started;
  friend bool operator==(const RunReceiptNotification&, const RunReceiptNotification&) = default;
};
struct CancelRequest {
  friend bool operator==(const CancelRequest&, const CancelRequest&) = default;
};
struct CancellationReply {
  std::string request;
  CancellationOutcome outcome = CancellationOutcome::Acknowledged;
  friend bool operator==(const CancellationReply&, const CancellationReply&) = default;
};
}  // namespace message_kind

using MessageKind = std::variant<message_kind::Question, message_kind::Answer, message_kind::FollowUp,
                                 message_kind::RunReceiptNotification, message_kind::CancelRequest,
                                 message_kind::CancellationReply>;
// Same order as the alternatives of MessageKind, so index() can select the name: a
// RunReceiptNotification has index 3 and kMessageKindNames[3] is its name. Nothing checks the
// match at compile time.
inline constexpr std::string_view kMessageKindNames[] = {
    "Question", "Answer", "FollowUp", "RunReceiptNotification", "CancelRequest", "CancellationReply"};

// The keys each variant of a published native message accepts, by its "kind" tag.
struct NativePayloadKeys {
  std::string_view kind;
  // A view that owns nothing: the array of keys, like the text behind the two string views, has to
  // outlive this entry.
  std::span<const std::string_view> keys;
  std::string_view expectation;
};
// Hands out a span, so callers get a view of the entries and not their own copy.
std::span<const NativePayloadKeys> native_payload_key_table();
// The position of `key` among the variant's keys, or the unknown-key error listing them.
manager_json::ReadResult<std::size_t> native_payload_field_from_str(const NativePayloadKeys& variant,
                                                                    std::string_view key);
// Takes no table entry, unlike the function above, so its set of keys is fixed inside it.
manager_json::ReadResult<std::size_t> native_cancellation_reply_field_from_str(std::string_view key);

}  // namespace velbrin::manager

namespace velbrin::manager_json {
// These specializations must be declared before any code uses Json for the type, or the language
// makes the program ill-formed.
VELBRIN_JSON_CODEC(manager::MessageAttribution);
VELBRIN_JSON_CODEC(manager::MessageRef);
VELBRIN_JSON_CODEC(manager::ReceiptKind);
VELBRIN_JSON_CODEC(manager::CancellationOutcome);
VELBRIN_JSON_CODEC(manager::MessageDirection);
VELBRIN_JSON_CODEC(manager::DeliveryState);
// Question and CancelRequest get no codec of their own, as they have no members to read or write.
VELBRIN_JSON_CODEC(manager::message_kind::Answer);
VELBRIN_JSON_CODEC(manager::message_kind::FollowUp);
VELBRIN_JSON_CODEC(manager::message_kind::RunReceiptNotification);
VELBRIN_JSON_CODEC(manager::message_kind::CancellationReply);
VELBRIN_JSON_CODEC(manager::MessageKind);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<MessageAttribution> read_message_attribution(manager_json::TextReader& reader);
manager_json::ReadResult<MessageAttribution> read_message_attribution_content(manager_json::Value& value);
manager_json::ReadResult<MessageRef> read_message_ref(manager_json::TextReader& reader);
manager_json::ReadResult<MessageRef> read_message_ref_content(manager_json::Value& value);
manager_json::ReadResult<std::vector<MessageRef>> read_message_ref_list(manager_json::TextReader& reader);
manager_json::ReadResult<std::vector<MessageRef>> read_message_ref_list_content(manager_json::Value& value);
// The member "attribution".
manager_json::WriteResult json_write_message_attribution(manager_json::JsonWriter& writer,
                                                         const MessageAttribution& attribution);
// One whole reference object.
manager_json::WriteResult json_write_message_ref(manager_json::JsonWriter& writer, const MessageRef& ref);

manager_json::ReadResult<MessageKind> read_message_kind(manager_json::TextReader& reader);
manager_json::ReadResult<MessageKind> read_message_kind_content(manager_json::Value& value);
// Yields an index and not a MessageKind, because a name alone lacks the members that, for example,
// an Answer needs.
manager_json::ReadResult<std::size_t> message_kind_variant_from_str(std::string_view name);
manager_json::ReadResult<ReceiptKind> read_receipt_kind(manager_json::TextReader& reader);
manager_json::ReadResult<ReceiptKind> read_receipt_kind_content(manager_json::Value& value);
manager_json::ReadResult<CancellationOutcome> read_cancellation_outcome(manager_json::TextReader& reader);
manager_json::ReadResult<CancellationOutcome> read_cancellation_outcome_content(manager_json::Value& value);
// As in a published native message: the one-member form may also hold an empty object.
manager_json::ReadResult<CancellationOutcome> read_cancellation_outcome_tagged_content(
    manager_json::Value& value);
manager_json::ReadResult<MessageDirection> read_message_direction(manager_json::TextReader& reader);
manager_json::ReadResult<MessageDirection> read_message_direction_content(manager_json::Value& value);
manager_json::ReadResult<DeliveryState> read_delivery_state(manager_json::TextReader& reader);
manager_json::ReadResult<DeliveryState> read_delivery_state_content(manager_json::Value& value);

}  // namespace velbrin::manager
