/*
 * Converts message records, message kinds and their small enumerations to and from JSON, and holds
 * the key tables for native message payloads. Field tables describe the records, name tables
 * describe the enumerations, and MessageKind joins both: a kind without data is written as a bare
 * name, a kind with data as a named struct variant. The functions in velbrin::manager mostly
 * forward to these codecs. The payload tables stand apart from them and serve only to look up keys
 * by position.
 */
#include "manager_records/message_records.h"

namespace velbrin::manager_json {

namespace mk = manager::message_kind;
using manager::CancellationOutcome;
using manager::DeliveryState;
using manager::MessageAttribution;
using manager::MessageDirection;
using manager::MessageKind;
using manager::MessageRef;
using manager::ReceiptKind;

namespace {
constexpr FieldDef<MessageAttribution> kAttributionFields[] = {
    field<&MessageAttribution::task_id>("task_id"),
    field<&MessageAttribution::task_revision>("task_revision"),
    field<&MessageAttribution::run>("run"),
};
constexpr std::string_view kAttributionText = "struct MessageAttribution with 3 elements";
// The same text serves as type, length and expectation here, unlike the struct variants below,
// which give each slot its own wording.
constexpr RecordDef<MessageAttribution> kAttributionDef{kAttributionText, kAttributionText, kAttributionText,
                                                        UnknownKeys::skip, kAttributionFields};

constexpr FieldDef<MessageRef> kRefFields[] = {
    field<&MessageRef::id>("id"),
    field<&MessageRef::sequence>("sequence"),
    field<&MessageRef::attribution>("attribution"),
};
constexpr std::string_view kRefText = "struct MessageRef with 3 elements";
constexpr RecordDef<MessageRef> kRefDef{kRefText, kRefText, kRefText, UnknownKeys::skip, kRefFields};

constexpr FieldDef<mk::Answer> kAnswerFields[] = {field<&mk::Answer::question>("question")};
// The first two texts name this variant, while the expectation is the general
// expect::kStructVariant shared by the four struct variants of MessageKind. The count in the
// second text is typed by hand and has to follow the size of kAnswerFields.
constexpr RecordDef<mk::Answer> kAnswerDef{"struct variant MessageKind::Answer",
                                           "struct variant MessageKind::Answer with 1 element",
                                           expect::kStructVariant, UnknownKeys::skip, kAnswerFields};
constexpr FieldDef<mk::FollowUp> kFollowUpFields[] = {field<&mk::FollowUp::previous>("previous")};
constexpr RecordDef<mk::FollowUp> kFollowUpDef{"struct variant MessageKind::FollowUp",
                                               "struct variant MessageKind::FollowUp with 1 element",
                                               expect::kStructVariant, UnknownKeys::skip, kFollowUpFields};
constexpr FieldDef<mk::RunReceiptNotification> kNotificationFields[] = {
    field<&mk::RunReceiptNotification::receipt_source>("receipt_source"),
    field<&mk::RunReceiptNotification::kind>("kind"),
};
constexpr RecordDef<mk::RunReceiptNotification> kNotificationDef{
    "struct variant MessageKind::RunReceiptNotification",
    "struct variant MessageKind::RunReceiptNotification with 2 elements", expect::kStructVariant,
    UnknownKeys::skip, kNotificationFields};
constexpr FieldDef<mk::CancellationReply> kReplyFields[] = {
    field<&mk::CancellationReply::request>("request"),
    field<&mk::CancellationReply::outcome>("outcome"),
};
constexpr RecordDef<mk::CancellationReply> kReplyDef{
    "struct variant MessageKind::CancellationReply",
    "struct variant MessageKind::CancellationReply with 2 elements", expect::kStructVariant,
    UnknownKeys::skip, kReplyFields};

// The entries carry no names, so each one is tied to its name in kMessageKindNames by position
// alone. Reordering either table without the other would read a name as the wrong kind. A kind
// without members uses unit_variant, and one with members uses struct_variant.
constexpr VariantDef<MessageKind> kKindVariants[] = {
    unit_variant<MessageKind, mk::Question>(),      struct_variant<MessageKind, mk::Answer>(),
    struct_variant<MessageKind, mk::FollowUp>(),    struct_variant<MessageKind, mk::RunReceiptNotification>(),
    unit_variant<MessageKind, mk::CancelRequest>(), struct_variant<MessageKind, mk::CancellationReply>(),
};
constexpr EnumDef<MessageKind> kKindDef{manager::kMessageKindNames, kKindVariants};
}  // namespace

// The struct_variant entries above name just a type; these lines attach the field definition to
// it.
VELBRIN_JSON_RECORD_CODEC(MessageAttribution, kAttributionDef)
VELBRIN_JSON_RECORD_CODEC(MessageRef, kRefDef)
VELBRIN_JSON_RECORD_CODEC(mk::Answer, kAnswerDef)
VELBRIN_JSON_RECORD_CODEC(mk::FollowUp, kFollowUpDef)
VELBRIN_JSON_RECORD_CODEC(mk::RunReceiptNotification, kNotificationDef)
VELBRIN_JSON_RECORD_CODEC(mk::CancellationReply, kReplyDef)

#define VELBRIN_UNIT_ENUM_CODEC(Type, names)                                                                \
  ReadResult<Type> Json<Type>::read(TextReader& reader) { return UnitEnumJson<Type>::read(reader, names); } \
  ReadResult<Type> Json<Type>::read_content(Value& value) {                                                 \
    return UnitEnumJson<Type>::read_content(value, names);                                                  \
  }                                                                                                         \
  WriteResult Json<Type>::write(JsonWriter& writer, const Type& v) {                                        \
    return UnitEnumJson<Type>::write(writer, v, names);                                                     \
  }

VELBRIN_UNIT_ENUM_CODEC(ReceiptKind, manager::kReceiptKindNames)
VELBRIN_UNIT_ENUM_CODEC(CancellationOutcome, manager::kCancellationOutcomeNames)
VELBRIN_UNIT_ENUM_CODEC(MessageDirection, manager::kMessageDirectionNames)
VELBRIN_UNIT_ENUM_CODEC(DeliveryState, manager::kDeliveryStateNames)

ReadResult<MessageKind> Json<MessageKind>::read(TextReader& reader) {
  return read_external_enum(reader, kKindDef);
}
ReadResult<MessageKind> Json<MessageKind>::read_content(Value& value) {
  return read_external_enum_content(value, kKindDef);
}
WriteResult Json<MessageKind>::write(JsonWriter& writer, const MessageKind& kind) {
  // The index of the held alternative picks the name, so kMessageKindNames has to list the names
  // in the order of the alternatives in MessageKind.
  const std::string_view name = manager::kMessageKindNames[kind.index()];
  // Has one overload for each alternative, with no catch-all, so a new kind that no overload
  // accepts fails to compile at std::visit instead of being written wrongly. Question and
  // CancelRequest carry no data and become the bare name; the other four pass their own definition
  // to write_struct_variant. The writer is held by reference, which is enough because the visitor
  // lives only for the visit.
  struct Write {
    JsonWriter& writer;
    std::string_view name;
    WriteResult operator()(const mk::Question&) const { return writer.string(name); }
    WriteResult operator()(const mk::CancelRequest&) const { return writer.string(name); }
    WriteResult operator()(const mk::Answer& v) const {
      return write_struct_variant(writer, name, v, kAnswerDef);
    }
    WriteResult operator()(const mk::FollowUp& v) const {
      return write_struct_variant(writer, name, v, kFollowUpDef);
    }
    WriteResult operator()(const mk::RunReceiptNotification& v) const {
      return write_struct_variant(writer, name, v, kNotificationDef);
    }
    WriteResult operator()(const mk::CancellationReply& v) const {
      return write_struct_variant(writer, name, v, kReplyDef);
    }
  };
  return std::visit(Write{writer, name}, kind);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

namespace {
constexpr std::string_view kQuestionKeys[] = {"id", "body"};
constexpr std::string_view kAnswerKeys[] = {"id", "question", "body"};
constexpr std::string_view kFollowUpKeys[] = {"id", "previous", "body"};
constexpr std::string_view kReplyKeys[] = {"id", "request", "outcome", "body"};
constexpr std::string_view kMessageKeys[] = {"message"};
// Each row holds a variant name, its accepted keys and the text with their count, which must agree
// with the key array. The row order matters, because native_cancellation_reply_field_from_str
// picks its row by number. The received and processed rows share one key list.
constexpr NativePayloadKeys kNativePayloadKeys[] = {
    {"question", kQuestionKeys, "struct variant NativeMessagePayload::Question with 2 elements"},
    {"answer", kAnswerKeys, "struct variant NativeMessagePayload::Answer with 3 elements"},
    {"follow_up", kFollowUpKeys, "struct variant NativeMessagePayload::FollowUp with 3 elements"},
    {"cancellation_reply", kReplyKeys,
     "struct variant NativeMessagePayload::CancellationReply with 4 elements"},
    {"received", kMessageKeys, "struct variant NativeMessagePayload::Received with 1 element"},
    {"processed", kMessageKeys, "struct variant NativeMessagePayload::Processed with 1 element"},
};
}  // namespace

// The span views a constant with static storage, so callers may keep it for the whole run.
std::span<const NativePayloadKeys> native_payload_key_table() { return kNativePayloadKeys; }

// Returns the position of the key within this variant's own list, so the number means nothing
// without the variant: "body" gives 1 for question, 2 for answer and 3 for cancellation_reply. The
// comparison is exact, including case. A key that is not in the list fails with an error that is
// given the accepted keys.
ReadResult<std::size_t> native_payload_field_from_str(const NativePayloadKeys& variant,
                                                      std::string_view key) {
  for (std::size_t i = 0; i < variant.keys.size(); ++i) {
    if (variant.keys[i] == key) return i;
  }
  return fail(unknown_field(key, variant.keys));
}

ReadResult<std::size_t> native_cancellation_reply_field_from_str(std::string_view key) {
  // Row 3 is cancellation_reply, after question at 0, answer at 1 and follow_up at 2. A row
  // inserted before it shifts this number, and the lookup would then use another variant's keys
  // without a compile error.
  return native_payload_field_from_str(kNativePayloadKeys[3], key);
}

ReadResult<MessageAttribution> read_message_attribution(TextReader& reader) {
  return Json<MessageAttribution>::read(reader);
}
ReadResult<MessageAttribution> read_message_attribution_content(Value& value) {
  return Json<MessageAttribution>::read_content(value);
}
ReadResult<MessageRef> read_message_ref(TextReader& reader) { return Json<MessageRef>::read(reader); }
ReadResult<MessageRef> read_message_ref_content(Value& value) {
  return Json<MessageRef>::read_content(value);
}
ReadResult<std::vector<MessageRef>> read_message_ref_list(TextReader& reader) {
  return Json<std::vector<MessageRef>>::read(reader);
}
ReadResult<std::vector<MessageRef>> read_message_ref_list_content(Value& value) {
  return Json<std::vector<MessageRef>>::read_content(value);
}

WriteResult json_write_message_attribution(JsonWriter& writer, const MessageAttribution& attribution) {
  if (auto r = writer.key("attribution"); !r) return r;
  return Json<MessageAttribution>::write(writer, attribution);
}

// Writes the value alone, unlike json_write_message_attribution, so inside an object the caller
// has to write the key first.
WriteResult json_write_message_ref(JsonWriter& writer, const MessageRef& ref) {
  return Json<MessageRef>::write(writer, ref);
}

ReadResult<MessageKind> read_message_kind(TextReader& reader) { return Json<MessageKind>::read(reader); }
ReadResult<MessageKind> read_message_kind_content(Value& value) {
  return Json<MessageKind>::read_content(value);
}
// Looks the name up in the table that the writer uses, without building a MessageKind.
ReadResult<std::size_t> message_kind_variant_from_str(std::string_view name) {
  return match_variant(name, kMessageKindNames);
}
ReadResult<ReceiptKind> read_receipt_kind(TextReader& reader) { return Json<ReceiptKind>::read(reader); }
ReadResult<ReceiptKind> read_receipt_kind_content(Value& value) {
  return Json<ReceiptKind>::read_content(value);
}
ReadResult<CancellationOutcome> read_cancellation_outcome(TextReader& reader) {
  return Json<CancellationOutcome>::read(reader);
}
ReadResult<CancellationOutcome> read_cancellation_outcome_content(Value& value) {
  return Json<CancellationOutcome>::read_content(value);
}

// Reads an outcome whose tag may come with content, although an outcome carries no data. Missing
// content, null and {} are accepted; a number such as 5 or an object with a member such as {"a":1}
// fails with an invalid type error.
ReadResult<CancellationOutcome> read_cancellation_outcome_tagged_content(Value& value) {
  auto tag = read_external_tag_content(value, kCancellationOutcomeNames);
  if (!tag) return fail(std::move(tag.error()));
  if (tag->content && !tag->content->is_null()) {
    // The pointer is null when the content is not an object, so it has to be tested before empty()
    // is called.
    const ValueObject* members = tag->content->object();
    if (!members || !members->empty()) return fail(invalid_type(describe(*tag->content), expect::kUnit));
  }
  // The cast takes the position in kCancellationOutcomeNames as the enumerator's value, so the
  // enumerators have to count up from 0 in the order of the names.
  return static_cast<CancellationOutcome>(tag->index);
}

ReadResult<MessageDirection> read_message_direction(TextReader& reader) {
  return Json<MessageDirection>::read(reader);
}
ReadResult<MessageDirection> read_message_direction_content(Value& value) {
  return Json<MessageDirection>::read_content(value);
}
ReadResult<DeliveryState> read_delivery_state(TextReader& reader) {
  return Json<DeliveryState>::read(reader);
}
ReadResult<DeliveryState> read_delivery_state_content(Value& value) {
  return Json<DeliveryState>::read_content(value);
}

}  // namespace velbrin::manager
