/*
 * Reads and writes a run's message as JSON, driven by constant tables and not by parsing code
 * written per type. A field table binds JSON names to struct members, a record definition joins
 * the table with the texts that name the record, and a macro ties the definition to its type. The
 * payload is a std::variant with its own codec: on reading the "kind" tag picks the alternative,
 * on writing the variant's index picks the tag. The functions at the end serve callers with a
 * payload at a reader's position, a whole document, or a message to be written.
 */
#include "manager_records/native_message.h"

#include "manager_records/home_location.h"

namespace velbrin::manager_json {

namespace np = manager::native_payload;
using manager::NativeMessage;
using manager::NativeMessagePayload;

namespace {

// Row order matters as well as names: a payload may also come in positional form, which has no
// names to match, and this table is what gives the order.
constexpr FieldDef<np::Question> kQuestionFields[] = {
    field<&np::Question::id>("id"),
    field<&np::Question::body>("body"),
};
constexpr FieldDef<np::Answer> kAnswerFields[] = {
    field<&np::Answer::id>("id"),
    field<&np::Answer::question>("question"),
    field<&np::Answer::body>("body"),
};
constexpr FieldDef<np::FollowUp> kFollowUpFields[] = {
    field<&np::FollowUp::id>("id"),
    field<&np::FollowUp::previous>("previous"),
    field<&np::FollowUp::body>("body"),
};
// outcome is an enum, so its JSON form comes from the codec for CancellationOutcome and not from
// this table.
constexpr FieldDef<np::CancellationReply> kReplyFields[] = {
    field<&np::CancellationReply::id>("id"),
    field<&np::CancellationReply::request>("request"),
    field<&np::CancellationReply::outcome>("outcome"),
    field<&np::CancellationReply::body>("body"),
};
constexpr FieldDef<np::Received> kReceivedFields[] = {field<&np::Received::message>("message")};
constexpr FieldDef<np::Processed> kProcessedFields[] = {field<&np::Processed::message>("message")};

// The element count in the second text is a plain literal that nothing here checks against the
// table: kQuestionFields has two rows, so it says 2. A new row means changing the text by hand,
// here and in the definitions below.
constexpr RecordDef<np::Question> kQuestionDef{
    "struct variant NativeMessagePayload::Question",
    "struct variant NativeMessagePayload::Question with 2 elements", expect::kStructVariant,
    UnknownKeys::reject, kQuestionFields};
constexpr RecordDef<np::Answer> kAnswerDef{"struct variant NativeMessagePayload::Answer",
                                           "struct variant NativeMessagePayload::Answer with 3 elements",
                                           expect::kStructVariant, UnknownKeys::reject, kAnswerFields};
constexpr RecordDef<np::FollowUp> kFollowUpDef{
    "struct variant NativeMessagePayload::FollowUp",
    "struct variant NativeMessagePayload::FollowUp with 3 elements", expect::kStructVariant,
    UnknownKeys::reject, kFollowUpFields};
constexpr RecordDef<np::CancellationReply> kReplyDef{
    "struct variant NativeMessagePayload::CancellationReply",
    "struct variant NativeMessagePayload::CancellationReply with 4 elements", expect::kStructVariant,
    UnknownKeys::reject, kReplyFields};
constexpr RecordDef<np::Received> kReceivedDef{"struct variant NativeMessagePayload::Received",
                                               "struct variant NativeMessagePayload::Received with 1 element",
                                               expect::kStructVariant, UnknownKeys::reject, kReceivedFields};
constexpr RecordDef<np::Processed> kProcessedDef{
    "struct variant NativeMessagePayload::Processed",
    "struct variant NativeMessagePayload::Processed with 1 element", expect::kStructVariant,
    UnknownKeys::reject, kProcessedFields};

constexpr InternalTagDef kTagDef{"kind", "internally tagged enum NativeMessagePayload",
                                 manager::kNativeMessagePayloadTags};
// Rows, tags and variant alternatives must stand in one order, since they are matched by index.
// CancellationReply is alternative 3 counting from 0, so its row and the tag "cancellation_reply"
// must both be at 3. Swapping entries in just one of the lists would pair a payload with another
// kind's tag.
constexpr InternalVariantDef<NativeMessagePayload> kVariants[] = {
    internal_struct_variant<NativeMessagePayload, np::Question>(),
    internal_struct_variant<NativeMessagePayload, np::Answer>(),
    internal_struct_variant<NativeMessagePayload, np::FollowUp>(),
    internal_struct_variant<NativeMessagePayload, np::CancellationReply>(),
    internal_struct_variant<NativeMessagePayload, np::Received>(),
    internal_struct_variant<NativeMessagePayload, np::Processed>(),
};

// Only manager_id names a codec, ManagerIdCodec; the other rows use the one that belongs to the
// member's type. For payload that is the tagged codec below, so "kind" belongs to the payload and
// not to the message around it.
constexpr FieldDef<NativeMessage> kMessageFields[] = {
    field<&NativeMessage::version>("version"),
    field<&NativeMessage::manager_id, manager::ManagerIdCodec>("manager_id"),
    field<&NativeMessage::task_id>("task_id"),
    field<&NativeMessage::run>("run"),
    field<&NativeMessage::task_revision>("task_revision"),
    field<&NativeMessage::event_id>("event_id"),
    field<&NativeMessage::sequence>("sequence"),
    field<&NativeMessage::payload>("payload"),
};
constexpr RecordDef<NativeMessage> kMessageDef{"struct NativeMessage", "struct NativeMessage with 8 elements",
                                               "struct NativeMessage", UnknownKeys::reject, kMessageFields};

}  // namespace

// NativeMessagePayload is not in this list because one field table cannot describe its six shapes;
// its functions are written out below.
VELBRIN_JSON_RECORD_CODEC(np::Question, kQuestionDef)
VELBRIN_JSON_RECORD_CODEC(np::Answer, kAnswerDef)
VELBRIN_JSON_RECORD_CODEC(np::FollowUp, kFollowUpDef)
VELBRIN_JSON_RECORD_CODEC(np::CancellationReply, kReplyDef)
VELBRIN_JSON_RECORD_CODEC(np::Received, kReceivedDef)
VELBRIN_JSON_RECORD_CODEC(np::Processed, kProcessedDef)
VELBRIN_JSON_RECORD_CODEC(NativeMessage, kMessageDef)

ReadResult<NativeMessagePayload> Json<NativeMessagePayload>::read(TextReader& reader) {
  return read_internal_enum<NativeMessagePayload>(reader, kTagDef, kVariants);
}
// Takes a payload already parsed into a Value. It shares the tag definition and variant rows with
// read, so both accept the same kinds.
ReadResult<NativeMessagePayload> Json<NativeMessagePayload>::read_content(Value& value) {
  return read_internal_enum_content<NativeMessagePayload>(value, kTagDef, kVariants);
}
WriteResult Json<NativeMessagePayload>::write(JsonWriter& writer, const NativeMessagePayload& payload) {
  // Carries the index because an overload knows its type but not the place of its tag. std::visit
  // does not compile if an alternative has no matching overload, so a new payload kind cannot be
  // forgotten here.
  struct Write {
    JsonWriter& writer;
    std::size_t index;
    WriteResult operator()(const np::Question& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kQuestionDef);
    }
    WriteResult operator()(const np::Answer& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kAnswerDef);
    }
    WriteResult operator()(const np::FollowUp& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kFollowUpDef);
    }
    WriteResult operator()(const np::CancellationReply& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kReplyDef);
    }
    WriteResult operator()(const np::Received& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kReceivedDef);
    }
    WriteResult operator()(const np::Processed& v) const {
      return write_internal_variant(writer, kTagDef, index, v, &kProcessedDef);
    }
  };
  // Index and value come from the same payload, so tag and members agree: a FollowUp has index 2,
  // which gives the tag "follow_up" and the fields of kFollowUpDef.
  return std::visit(Write{writer, payload.index()}, payload);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<NativeMessagePayload> native_message_payload_from_text(
    manager_json::TextReader& reader) {
  // Returns after the payload without checking what follows it; that is left to the caller, who
  // still holds the reader.
  return manager_json::Json<NativeMessagePayload>::read(reader);
}

manager_json::ReadResult<NativeMessage> read_native_message_record(std::string_view text) {
  return manager_json::read_document<NativeMessage>(text);
}

std::string write_native_message_record(const NativeMessage& message) {
  std::string bytes;
  // A starting capacity and not a limit: a longer message makes the string grow.
  bytes.reserve(128);
  manager_json::StringSink sink(bytes);
  manager_json::JsonWriter writer(sink);
  // Only a path that is not Unicode can fail to write, and a message holds no path.
  [[maybe_unused]] auto written = manager_json::Json<NativeMessage>::write(writer, message);
  // The write stands outside the assert because NDEBUG removes the asserted expression; inside it,
  // such a build would write nothing and return an empty string.
  assert(written);
  return bytes;
}

}  // namespace velbrin::manager
