/*
 * Turns outbox requests, their results and the stored request record into JSON, and reads the
 * stored record back. The record goes both ways through nested field tables, built from the
 * innermost reference outwards, because each table names the codec made just before it. Requests
 * and results are only written, member by member, by small helpers that put a key and then its
 * value. Each writing step returns its failure at once, so the caller gets the first error and
 * must not count on the output being complete.
 */
#include "manager_records/outbox_request.h"

#include "manager_json/json_record.h"

namespace velbrin::manager {

using namespace manager_json;

namespace {

// An optional value read and written by a given codec; null and an absent member read as none.
template <class T, class Codec>
struct OptionalOf {
  // In JSON only null can start with n, so one character of lookahead is enough to choose.
  // Anything else goes to Codec with nothing consumed by this function except what the peek skips,
  // so Codec itself need not know about null.
  static ReadResult<std::optional<T>> read(TextReader& reader) {
    if (reader.peek_non_ws() == 'n') {
      // The n is consumed here, which is why only "ull" is left to match; a text such as "nul"
      // fails there and does not count as none.
      reader.eat();
      if (auto r = reader.parse_literal_rest("ull"); !r) return fail(std::move(r.error()));
      return std::optional<T>();
    }
    auto value = Codec::read(reader);
    // The error is moved into a new failure because the result of Codec holds a T and this one an
    // optional T, which are different types.
    if (!value) return fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
  }
  // The same choice for a value that is already parsed, where null is a kind of value and no
  // characters are left to look at.
  static ReadResult<std::optional<T>> read_content(Value& value) {
    if (value.is_null()) return std::optional<T>();
    auto read = Codec::read_content(value);
    if (!read) return fail(std::move(read.error()));
    return std::optional<T>(std::move(*read));
  }
  // None is written as an explicit null and the key stays, although a reader may also find the
  // member absent.
  static WriteResult write(JsonWriter& writer, const std::optional<T>& value) {
    return value ? Codec::write(writer, *value) : writer.null();
  }
};

constexpr FieldDef<RunRef> kRunFields[] = {field<&RunRef::run_id>("run_id"),
                                           field<&RunRef::task_revision>("task_revision"),
                                           field<&RunRef::launch_id>("launch_id")};
// The texts say ResolveRunRef while the C++ type is RunRef, so a search for the type's name does
// not lead from an error message to this definition. The same holds for the attribution and
// message reference below.
constexpr RecordDef<RunRef> kRunDef{"struct ResolveRunRef", "struct ResolveRunRef with 3 elements",
                                    "struct ResolveRunRef", UnknownKeys::reject, kRunFields};
using StrictRunRef = RecordJson<RunRef, kRunDef>;

// The run row names its codec, so the strict definition above also governs the nested reference;
// without it the row would fall back to the default codec of the member's type.
constexpr FieldDef<MessageAttribution> kAttributionFields[] = {
    field<&MessageAttribution::task_id>("task_id"),
    field<&MessageAttribution::task_revision>("task_revision"),
    field<&MessageAttribution::run, OptionalOf<RunRef, StrictRunRef>>("run")};
constexpr RecordDef<MessageAttribution> kAttributionDef{
    "struct ResolveAttribution", "struct ResolveAttribution with 3 elements", "struct ResolveAttribution",
    UnknownKeys::reject, kAttributionFields};
using StrictAttribution = RecordJson<MessageAttribution, kAttributionDef>;

constexpr FieldDef<MessageRef> kRefFields[] = {
    field<&MessageRef::id>("id"), field<&MessageRef::sequence>("sequence"),
    field<&MessageRef::attribution, StrictAttribution>("attribution")};
constexpr RecordDef<MessageRef> kRefDef{"struct ResolveMessageRef",
                                        "struct ResolveMessageRef with 3 elements",
                                        "struct ResolveMessageRef", UnknownKeys::reject, kRefFields};
using StrictMessageRef = OptionalOf<MessageRef, RecordJson<MessageRef, kRefDef>>;

// previous is the outermost link of the chain: message reference, then attribution, then run, each
// with UnknownKeys::reject. An unknown key inside the run therefore fails the whole record.
constexpr FieldDef<RequestRecord> kRecordFields[] = {
    field<&RequestRecord::version>("version"), field<&RequestRecord::request_id>("request_id"),
    field<&RequestRecord::configuration_revision>("configuration_revision"),
    field<&RequestRecord::previous, StrictMessageRef>("previous")};
constexpr RecordDef<RequestRecord> kRecordDef{"struct RequestRecord", "struct RequestRecord with 4 elements",
                                              "struct RequestRecord", UnknownKeys::reject, kRecordFields};

// Serves both kinds of message. A follow-up may have no run and then gets null; a cancellation
// passes a plain RunRef, which converts to a filled optional and so is written as a record.
WriteResult write_run_member(JsonWriter& writer, const std::optional<RunRef>& run) {
  if (auto r = writer.key("run"); !r) return r;
  return OptionalOf<RunRef, StrictRunRef>::write(writer, run);
}

WriteResult write_text_member(JsonWriter& writer, std::string_view key, std::string_view text) {
  if (auto r = writer.key(key); !r) return r;
  return writer.string(text);
}

WriteResult write_number_member(JsonWriter& writer, std::string_view key, std::uint64_t number) {
  if (auto r = writer.key(key); !r) return r;
  return writer.unsigned_integer(number);
}

WriteResult write_message(JsonWriter& writer, const OutboxMessage& message) {
  if (auto r = writer.begin_object(); !r) return r;
  // The order of the calls is the order of the members in the output, with "kind" first in both
  // branches.
  if (const auto* follow_up = std::get_if<outbox_message::FollowUp>(&message)) {
    if (auto r = write_text_member(writer, "kind", "follow_up"); !r) return r;
    if (auto r = write_text_member(writer, "task_id", follow_up->task_id); !r) return r;
    if (auto r = write_number_member(writer, "task_revision", follow_up->task_revision); !r) return r;
    if (auto r = write_run_member(writer, follow_up->run); !r) return r;
    if (auto r = writer.key("previous"); !r) return r;
    if (auto r = StrictMessageRef::write(writer, follow_up->previous); !r) return r;
    if (auto r = write_text_member(writer, "body", follow_up->body); !r) return r;
  } else {
    // std::get is right only while OutboxMessage has two alternatives: a third one would land here
    // and throw std::bad_variant_access.
    const auto& cancel = std::get<outbox_message::CancelRequest>(message);
    if (auto r = write_text_member(writer, "kind", "cancel_request"); !r) return r;
    if (auto r = write_run_member(writer, cancel.run); !r) return r;
    if (auto r = write_text_member(writer, "body", cancel.body); !r) return r;
  }
  return writer.end_object();
}

}  // namespace

ReadResult<RequestRecord> read_request_record_document(std::string_view text) {
  TextReader reader(text);
  auto record = read_record(reader, kRecordDef);
  if (!record) return record;
  // A good record followed by something finish() refuses still fails the whole document, so the
  // record is returned only after this check.
  if (auto end = reader.finish(); !end) return fail(std::move(end.error()));
  return record;
}

std::string write_request_record(const RequestRecord& record) {
  std::string out;
  out.reserve(128);
  StringSink sink(out);
  JsonWriter writer(sink);
  // Texts and numbers into a growing buffer: nothing here can fail.
  (void)write_record(writer, record, kRecordDef);
  return out;
}

// Begin, members and end must stay in this sequence, and the message is nested under its own key
// through write_message.
WriteResult write_outbox_request(JsonWriter& writer, const OutboxRequest& request) {
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = write_text_member(writer, "request_id", request.request_id); !r) return r;
  if (auto r = write_number_member(writer, "expected_configuration_revision",
                                   request.expected_configuration_revision);
      !r)
    return r;
  if (auto r = write_number_member(writer, "expected_ledger_revision", request.expected_ledger_revision); !r)
    return r;
  if (auto r = writer.key("message"); !r) return r;
  if (auto r = write_message(writer, request.message); !r) return r;
  return writer.end_object();
}

WriteResult write_outbox_request_result(JsonWriter& writer, const OutboxRequestResult& result) {
  if (auto r = writer.begin_object(); !r) return r;
  // The members follow the order of these calls and not that of the struct: "historical" comes
  // first here, while OutboxRequestResult begins with request_id.
  if (auto r = writer.key("historical"); !r) return r;
  if (auto r = writer.boolean(result.historical); !r) return r;
  if (auto r = write_number_member(writer, "configuration_revision", result.configuration_revision); !r)
    return r;
  if (auto r = write_number_member(writer, "ledger_revision", result.ledger_revision); !r) return r;
  if (auto r = write_text_member(writer, "request_id", result.request_id); !r) return r;
  if (auto r = writer.key("message"); !r) return r;
  // The message of a result is not optional, so the record codec is used directly and null cannot
  // appear here.
  if (auto r = RecordJson<MessageRef, kRefDef>::write(writer, result.message); !r) return r;
  // The flag becomes a word: true gives "cancel_request" and false gives "follow_up", the same two
  // words write_message uses.
  if (auto r = write_text_member(writer, "kind", result.cancel_request ? "cancel_request" : "follow_up"); !r)
    return r;
  // A fixed word; the result struct has no member for it.
  if (auto r = write_text_member(writer, "disposition", "saved"); !r) return r;
  if (auto r = writer.key("delivery_attempted"); !r) return r;
  if (auto r = writer.boolean(result.delivery_attempted); !r) return r;
  return writer.end_object();
}

}  // namespace velbrin::manager
