/*
 * Turns one JSON node into a ScheduledInput, or into an error when the node does not fit. Each
 * reader takes the same path: Record::read checks the node against a fixed shape, Fields then
 * fetches the members by name, and the error kept in Fields is looked at once, after the reads.
 * The readers for the project and the repeat plan are handed to the outer reader as the way to
 * read those nested members, so an error inside them refuses the whole record.
 */
#include "stores/scheduled_input.h"

namespace velbrin::stores {
using namespace strict_json;

namespace {

JsonResult<ScheduledProject> read_project(const JsonNode& node) {
  static const RecordShape shape{{"project_id", "name", "path", "target"}, false, 4, 4};
  auto record = Record::read(node, shape, "struct ScheduledProject");
  if (!record) return fail(record.error());
  Fields f(*record);
  // The calls for all four members are made before the error is looked at, so project may hold
  // unusable values until the check below has passed.
  ScheduledProject project{f.optional("project_id", read_string), f.required("name", read_string),
                           f.required("path", read_string),
                           f.required("target", projects::read_project_target)};
  if (f.error()) return fail(*f.error());
  return project;
}

JsonResult<RepeatSchedule> read_repeat(const JsonNode& node) {
  static const RecordShape shape{
      {"interval_ms", "anchor_at_ms", "bound_at_ms", "sent_count", "skipped_count"}, false, 3, 5};
  auto record = Record::read(node, shape, "struct RepeatSchedule");
  if (!record) return fail(record.error());
  Fields f(*record);
  // Values go to members by position, not by name. The first three share one type, so swapping two
  // of them would still compile and mix up the times.
  RepeatSchedule repeat{f.required("interval_ms", read_i64), f.required("anchor_at_ms", read_i64),
                        f.required("bound_at_ms", read_i64),
                        // Plans written before the counts existed read as never sent, never skipped.
                        f.optional("sent_count", read_u64).value_or(0),
                        f.optional("skipped_count", read_u64).value_or(0)};
  if (f.error()) return fail(*f.error());
  return repeat;
}

}  // namespace

JsonResult<ScheduledInput> read_scheduled_input(const JsonNode& node) {
  static const RecordShape shape{
      {"id", "session_idx", "session_token", "tool", "target_label", "project", "session_id", "text",
       "submit", "wait_for_ready", "due_at_ms", "ready_deadline_ms", "created_at_ms", "state", "sent_at_ms",
       "last_error", "repeat", "repeat_origin", "skipped_rounds"},
      false,
      19,
      19};
  auto record = Record::read(node, shape, "struct ScheduledInput");
  if (!record) return fail(record.error());
  Fields f(*record);
  // The order must follow the member order of ScheduledInput. The closing 0 stands for
  // skipped_rounds, which is filled in below.
  ScheduledInput input{f.required("id", read_string),
                       f.required("session_idx", read_u64),
                       f.required("session_token", read_string),
                       f.required("tool", read_string),
                       f.required("target_label", read_string),
                       f.optional("project", read_project),
                       f.optional("session_id", read_string),
                       f.required("text", read_string),
                       f.required("submit", read_bool),
                       f.required("wait_for_ready", read_bool),
                       f.required("due_at_ms", read_i64),
                       f.optional("ready_deadline_ms", read_i64),
                       f.required("created_at_ms", read_i64),
                       f.required("state", read_scheduled_input_state),
                       f.optional("sent_at_ms", read_i64),
                       f.optional("last_error", read_string),
                       f.optional("repeat", read_repeat),
                       f.optional("repeat_origin", read_string),
                       0};
  // A record without this member keeps the 0 from above; one holding 3 gets 3.
  if (record->find("skipped_rounds")) input.skipped_rounds = f.required("skipped_rounds", read_u64);
  // This check has to stay after the skipped_rounds read, or an error from that read would go
  // unnoticed.
  if (f.error()) return fail(*f.error());
  return input;
}

}  // namespace velbrin::stores
