#include "stores/scheduled_input.h"

#include <algorithm>
#include <numeric>

namespace velbrin::stores {
using namespace strict_json;

namespace {

JsonResult<ScheduledInputState> read_state(const JsonNode& node) {
  auto index = read_variant_name(node, kScheduledInputStateNames);
  if (!index) return fail(index.error());
  return static_cast<ScheduledInputState>(*index);
}

JsonResult<ScheduledProject> read_project(const JsonNode& node) {
  static const RecordShape shape{{"project_id", "name", "path", "target"}, false, 4, 4};
  auto record = Record::read(node, shape, "struct ScheduledProject");
  if (!record) return fail(record.error());
  Fields f(*record);
  ScheduledProject project{f.optional("project_id", read_string), f.required("name", read_string),
                           f.required("path", read_string),
                           f.required("target", projects::read_project_target)};
  if (f.error()) return fail(*f.error());
  return project;
}

JsonResult<RepeatSchedule> read_repeat(const JsonNode& node) {
  static const RecordShape shape{
      {"interval_ms", "anchor_at_ms", "bound_at_ms", "sent_count", "skipped_count"}, false, 5, 5};
  auto record = Record::read(node, shape, "struct RepeatSchedule");
  if (!record) return fail(record.error());
  Fields f(*record);
  RepeatSchedule repeat{f.required("interval_ms", read_i64), f.required("anchor_at_ms", read_i64),
                        f.required("bound_at_ms", read_i64), f.required("sent_count", read_u64),
                        f.required("skipped_count", read_u64)};
  if (f.error()) return fail(*f.error());
  return repeat;
}

bool finished_round(const ScheduledInput& r) {
  return r.repeat_origin &&
         (r.state == ScheduledInputState::Sent || r.state == ScheduledInputState::Cancelled ||
          r.state == ScheduledInputState::Skipped);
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
                       f.required("state", read_state),
                       f.optional("sent_at_ms", read_i64),
                       f.optional("last_error", read_string),
                       f.optional("repeat", read_repeat),
                       f.optional("repeat_origin", read_string),
                       0};
  if (record->find("skipped_rounds")) input.skipped_rounds = f.required("skipped_rounds", read_u64);
  if (f.error()) return fail(*f.error());
  return input;
}

void prune_finished_rounds(std::vector<ScheduledInput>& records, std::size_t limit) {
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (finished_round(records[i])) candidates.push_back(i);
  }
  if (candidates.size() <= limit) return;
  std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
    const auto& x = records[a];
    const auto& y = records[b];
    if (x.created_at_ms != y.created_at_ms) return x.created_at_ms < y.created_at_ms;
    if (x.due_at_ms != y.due_at_ms) return x.due_at_ms < y.due_at_ms;
    return a < b;
  });
  std::vector<bool> drop(records.size(), false);
  for (std::size_t i = 0; i < candidates.size() - limit; ++i) drop[candidates[i]] = true;
  std::size_t index = 0;
  std::erase_if(records, [&](const ScheduledInput&) { return drop[index++]; });
}

bool settle_scheduled_inputs_after_restart(std::vector<ScheduledInput>& records) {
  using State = ScheduledInputState;
  bool changed = false;
  for (auto& record : records) {
    const bool plan = record.repeat && !record.repeat_origin;
    if (plan && record.state != State::Cancelled && record.state != State::Paused) {
      record.state = State::Paused;
      record.ready_deadline_ms.reset();
      record.last_error = std::string(kRestartPausedMessage);
      changed = true;
    }
    const bool pending_round =
        record.repeat_origin && (record.state == State::Scheduled || record.state == State::WaitingForAgent);
    if (record.state == State::Sending || pending_round) {
      record.state = State::NeedsAttention;
      record.last_error = std::string(kDeliveryInterruptedMessage);
      changed = true;
    }
  }
  return changed;
}

}  // namespace velbrin::stores
