/*
 * Reads the resolve and outbox requests and the run, message and attribution references they
 * carry. The readers nest: a request reads its messages, a message reference reads its
 * attribution, and an attribution may hold a run. Each record is first sorted into slots by its
 * name list and then converted in that order, and the first failure is passed up unchanged through
 * all levels. Identifiers and revisions are checked for type alone.
 */
#include "orchestrator_web/request_readers.h"

#include <array>

namespace velbrin::orchestrator_web {
namespace {

// Absent and null both mean no run. Anything else must be a complete run reference, so a partial
// one is a failure and not an empty optional.
RecordResult<std::optional<manager::RunRef>> optional_run_ref(const Value* slot) {
  if (slot == nullptr || slot->is_null()) return std::optional<manager::RunRef>();
  return read_resolve_run_ref(*slot).map([](manager::RunRef run) { return std::optional(std::move(run)); });
}

// Follows the same rule as optional_run_ref; a reference that is given brings its whole
// attribution with it.
RecordResult<std::optional<manager::MessageRef>> optional_message_ref(const Value* slot) {
  if (slot == nullptr || slot->is_null()) return std::optional<manager::MessageRef>();
  return read_resolve_message_ref(*slot).map(
      [](manager::MessageRef ref) { return std::optional(std::move(ref)); });
}

RecordResult<manager::ResolveAnswer> read_resolve_answer(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"question_id", "reply_id", "body"};
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  manager::ResolveAnswer answer;
  std::string failure;
  // || with the negated takes stops at the first failure, so the members after it are not
  // converted and `failure` keeps the first text.
  if (!take(required_text((*slots)[0], kNames[0]), answer.question_id, failure) ||
      !take(required_text((*slots)[1], kNames[1]), answer.reply_id, failure) ||
      !take(required_text((*slots)[2], kNames[2]), answer.body, failure))
    return fail(std::move(failure));
  return answer;
}

// The tag may be a name or a position: 0 is `follow_up`, 1 is `cancel_request`. The test on 0
// below relies on this order, and whatever is not 0 is read as a cancel request.
RecordResult<manager::OutboxMessage> read_outbox_message(const Value& value) {
  static constexpr std::array<std::string_view, 2> kKinds{"follow_up", "cancel_request"};
  auto kind = tagged_variant(value, "kind", kKinds, true);
  if (!kind) return fail(std::move(kind.error()));
  std::string failure;
  if (*kind == 0) {
    static constexpr std::array<std::string_view, 5> kNames{"task_id", "task_revision", "run", "previous",
                                                            "body"};
    // The tag does not count towards the five, so the array form has six elements in all, with
    // null standing for a missing run or previous message. The object form may simply omit those
    // two.
    auto slots = record_slots(value, RecordShape{kNames, 5}, "kind", 1);
    if (!slots) return fail(std::move(slots.error()));
    manager::outbox_message::FollowUp follow_up;
    if (!take(required_text((*slots)[0], kNames[0]), follow_up.task_id, failure) ||
        !take(required_unsigned((*slots)[1], kNames[1]), follow_up.task_revision, failure) ||
        !take(optional_run_ref((*slots)[2]), follow_up.run, failure) ||
        !take(optional_message_ref((*slots)[3]), follow_up.previous, failure) ||
        !take(required_text((*slots)[4], kNames[4]), follow_up.body, failure))
      return fail(std::move(failure));
    return follow_up;
  }
  static constexpr std::array<std::string_view, 2> kNames{"run", "body"};
  auto slots = record_slots(value, RecordShape{kNames, 2}, "kind", 1);
  if (!slots) return fail(std::move(slots.error()));
  manager::outbox_message::CancelRequest cancel;
  // The run is required here, unlike in a follow-up: a null one reaches read_resolve_run_ref and
  // fails as a wrong type.
  if (!take(required_record((*slots)[0], kNames[0], &read_resolve_run_ref), cancel.run, failure) ||
      !take(required_text((*slots)[1], kNames[1]), cancel.body, failure))
    return fail(std::move(failure));
  return cancel;
}

}  // namespace

namespace {

// Shared by the strict and the lenient reader. `lenient` only lets unknown member names of the
// object form pass; duplicates, missing members and an array of other than three elements are
// refused in both.
RecordResult<manager::RunRef> run_ref_record(const Value& value, bool lenient) {
  static constexpr std::array<std::string_view, 3> kNames{"run_id", "task_revision", "launch_id"};
  auto slots = record_slots(value, RecordShape{kNames, 3, lenient});
  if (!slots) return fail(std::move(slots.error()));
  manager::RunRef run;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), run.run_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), run.task_revision, failure) ||
      !take(required_text((*slots)[2], kNames[2]), run.launch_id, failure))
    return fail(std::move(failure));
  return run;
}

}  // namespace

// The strict form, which the references nested in resolve and outbox requests go through: an extra
// member such as `"note"` makes the whole request fail.
RecordResult<manager::RunRef> read_resolve_run_ref(const Value& value) {
  return run_ref_record(value, false);
}

// The lenient form: the same extra member is skipped and the run is read from the other three.
RecordResult<manager::RunRef> read_run_ref(const Value& value) { return run_ref_record(value, true); }

// task_id and task_revision are required, while run may be null or, in the object form, absent.
// The array form has to keep its place: `["t1", 3, null]`.
RecordResult<manager::MessageAttribution> read_resolve_attribution(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"task_id", "task_revision", "run"};
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  manager::MessageAttribution attribution;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), attribution.task_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), attribution.task_revision, failure) ||
      !take(optional_run_ref((*slots)[2]), attribution.run, failure))
    return fail(std::move(failure));
  return attribution;
}

// All three members are required, and a failure inside the attribution or its run fails the
// reference too.
RecordResult<manager::MessageRef> read_resolve_message_ref(const Value& value) {
  static constexpr std::array<std::string_view, 3> kNames{"id", "sequence", "attribution"};
  auto slots = record_slots(value, RecordShape{kNames, 3});
  if (!slots) return fail(std::move(slots.error()));
  manager::MessageRef ref;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), ref.id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), ref.sequence, failure) ||
      !take(required_record((*slots)[2], kNames[2], &read_resolve_attribution), ref.attribution, failure))
    return fail(std::move(failure));
  return ref;
}

// One bad element fails the whole list; an empty array gives an empty list.
RecordResult<std::vector<manager::MessageRef>> read_resolve_message_ref_list(const Value& value) {
  return list_of(value, &read_resolve_message_ref);
}

RecordResult<std::vector<manager::ResolveAnswer>> read_resolve_answer_list(const Value& value) {
  return list_of(value, &read_resolve_answer);
}

RecordResult<manager::ResolveRequest> read_resolve_request(const Value& value) {
  static constexpr std::array<std::string_view, 5> kNames{
      "expected_configuration_revision", "expected_ledger_revision", "processing_id", "messages", "answers"};
  // Four of the five names are needed in the array form, so `answers` can be left off the end. The
  // slot vector still has five entries, which makes reading index 4 below valid in either form.
  auto slots = record_slots(value, RecordShape{kNames, 4});
  if (!slots) return fail(std::move(slots.error()));
  manager::ResolveRequest request;
  std::string failure;
  if (!take(required_unsigned((*slots)[0], kNames[0]), request.expected_configuration_revision, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), request.expected_ledger_revision, failure) ||
      !take(required_text((*slots)[2], kNames[2]), request.processing_id, failure) ||
      !take(required_record((*slots)[3], kNames[3], &read_resolve_message_ref_list), request.messages,
            failure))
    return fail(std::move(failure));
  // Absent answers leave the request's member as it was constructed. A null is present and fails,
  // because list_of takes an array only.
  if ((*slots)[4] != nullptr && !take(read_resolve_answer_list(*(*slots)[4]), request.answers, failure))
    return fail(std::move(failure));
  return request;
}

// All four members are required in both forms. The message carries its own "kind" tag, so in the
// array form it is a nested tagged record and not a run of further elements.
RecordResult<manager::OutboxRequest> read_outbox_request(const Value& value) {
  static constexpr std::array<std::string_view, 4> kNames{"request_id", "expected_configuration_revision",
                                                          "expected_ledger_revision", "message"};
  auto slots = record_slots(value, RecordShape{kNames, 4});
  if (!slots) return fail(std::move(slots.error()));
  manager::OutboxRequest request;
  std::string failure;
  if (!take(required_text((*slots)[0], kNames[0]), request.request_id, failure) ||
      !take(required_unsigned((*slots)[1], kNames[1]), request.expected_configuration_revision, failure) ||
      !take(required_unsigned((*slots)[2], kNames[2]), request.expected_ledger_revision, failure) ||
      !take(required_record((*slots)[3], kNames[3], &read_outbox_message), request.message, failure))
    return fail(std::move(failure));
  return request;
}

}  // namespace velbrin::orchestrator_web
