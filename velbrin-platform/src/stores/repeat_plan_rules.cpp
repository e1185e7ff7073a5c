/*
 * Works on scheduled-input records in memory: one-offs, repeat plans, and the round records a plan
 * leaves behind. A plan has repeat set and no repeat_origin, while a round has the plan's id in
 * repeat_origin and no repeat; most rules here turn on that difference. next_repeat_round closes
 * the current round and moves the plan to its next due time, and resume_repeat_plan uses it to
 * skip rounds missed during a pause. Checks that can fail run before the record is changed.
 */
#include "stores/repeat_plan_rules.h"

#include <algorithm>
#include <limits>

#include "base/saturating.h"

namespace velbrin::stores {

namespace {

using State = ScheduledInputState;

// NeedsAttention is left out on purpose of the pruning rule: such rounds neither count towards the
// history limit nor get dropped by it.
bool finished_round(const ScheduledInput& r) {
  return r.repeat_origin &&
         (r.state == State::Sent || r.state == State::Cancelled || r.state == State::Skipped);
}

}  // namespace

ScheduledInput round_record(const ScheduledInput& plan, std::int64_t now_ms) {
  ScheduledInput round = plan;
  // next_repeat_round always moves the due time forward, so successive rounds of one plan get
  // different ids.
  round.id = plan.id + "-round-" + std::to_string(plan.due_at_ms);
  round.repeat.reset();
  round.repeat_origin = plan.id;
  round.created_at_ms = now_ms;
  round.sent_at_ms.reset();
  round.last_error.reset();
  return round;
}

// The record must have repeat set, since it is dereferenced without a check; next_repeat_round
// makes that check first.
void count_delivered_round(ScheduledInput& plan, std::int64_t now_ms) {
  plan.repeat->sent_count = saturating_add(plan.repeat->sent_count, 1);
  plan.sent_at_ms = now_ms;
}

bool is_finished(const ScheduledInput& r) {
  const bool closed = r.state == State::Sent || r.state == State::Cancelled ||
                      r.state == State::NeedsAttention || r.state == State::Skipped;
  // A plan outlives its single rounds, so states such as Sent do not finish it; only Cancelled
  // does.
  return closed && (!r.repeat || r.state == State::Cancelled);
}

bool is_top_level(const ScheduledInput& record) { return !record.repeat_origin; }

bool is_plan(const ScheduledInput& record) { return record.repeat && !record.repeat_origin; }

bool valid_repeat_interval(std::int64_t interval_ms) {
  // One unsigned comparison: a negative interval wraps far above the range.
  return static_cast<std::uint64_t>(interval_ms) - static_cast<std::uint64_t>(kShortestRepeatIntervalMs) <=
         static_cast<std::uint64_t>(kLongestRepeatIntervalMs - kShortestRepeatIntervalMs);
}

expected<ScheduledInput, std::string> next_repeat_round(ScheduledInput& plan, std::int64_t now_ms,
                                                        bool delivered, std::optional<std::string> message) {
  if (!plan.repeat) return fail(std::string(kNotARepeatPlan));
  const std::int64_t interval = plan.repeat->interval_ms;
  if (!valid_repeat_interval(interval)) return fail(std::string(kRepeatIntervalOutOfRange));
  if (now_ms < plan.due_at_ms) return fail(std::string(kRoundNotDue));
  // The interval check above rules out dividing by zero. 128 bits keep the subtraction and the
  // multiplication below from overflowing before the limit check. With due 1000000, interval 60000
  // and now 1130000, passed is 2, rounds is 3 and next_due is 1180000, the first due time after
  // now.
  const __int128 passed = (static_cast<__int128>(now_ms) - plan.due_at_ms) / interval;
  const __int128 rounds = passed + 1;
  const __int128 next_due = static_cast<__int128>(plan.due_at_ms) + static_cast<__int128>(interval) * rounds;
  if (next_due > std::numeric_limits<std::int64_t>::max()) return fail(std::string(kScheduleTimeLimit));

  // The copy must be taken before the plan advances, because the round's id and due time come from
  // the plan's current due time.
  ScheduledInput round = round_record(plan, now_ms);
  round.ready_deadline_ms.reset();
  round.state = delivered ? State::Sent : State::Skipped;
  round.sent_at_ms = delivered ? std::optional<std::int64_t>(now_ms) : std::nullopt;
  round.last_error = std::move(message);
  // A delivery covers one of the rounds that came due and the others count as skipped. In the
  // example above that is 2 when delivered and 3 when not.
  round.skipped_rounds = static_cast<std::uint64_t>(delivered ? rounds - 1 : rounds);

  if (delivered) count_delivered_round(plan, now_ms);
  plan.repeat->skipped_count = saturating_add(plan.repeat->skipped_count, round.skipped_rounds);
  plan.due_at_ms = static_cast<std::int64_t>(next_due);
  plan.state = State::Scheduled;
  plan.ready_deadline_ms.reset();
  plan.last_error.reset();
  return round;
}

bool pause_scheduled_input(ScheduledInput& record, std::optional<std::string> reason) {
  if (!is_plan(record) || record.state == State::Cancelled || record.state == State::Paused) return false;
  record.state = State::Paused;
  record.ready_deadline_ms.reset();
  record.last_error = std::move(reason);
  return true;
}

expected<std::optional<ScheduledInput>, std::string> resume_repeat_plan(ScheduledInput& record,
                                                                        std::int64_t now_ms) {
  if (record.state != State::Paused || record.repeat_origin) return fail(std::string(kOnlyPausedPlanResumes));
  std::optional<ScheduledInput> round;
  if (now_ms < record.due_at_ms) {
    if (!record.repeat) return fail(std::string(kNotARepeatPlan));
    if (!valid_repeat_interval(record.repeat->interval_ms))
      return fail(std::string(kRepeatIntervalOutOfRange));
  } else {
    // One Skipped record stands for all the missed rounds, with their number in skipped_rounds.
    // The plan's due time then lies after now. When the due time has not yet come, the plan keeps
    // it and no record is made.
    auto skipped = next_repeat_round(record, now_ms, false, std::string(kMissedRoundsSkipped));
    if (!skipped) return fail(std::move(skipped.error()));
    round = std::move(*skipped);
  }
  record.state = State::Scheduled;
  record.ready_deadline_ms.reset();
  record.last_error.reset();
  return round;
}

bool apply_restart_rules(std::vector<ScheduledInput>& records) {
  bool changed = false;
  for (auto& record : records) {
    // Pausing comes first, so a plan caught in Sending becomes Paused and no longer matches the
    // Sending test below. One-offs that are only Scheduled or waiting match neither rule and stay
    // as they are.
    if (pause_scheduled_input(record, std::string(kRestartPausedMessage))) changed = true;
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

bool remove_finished_record(std::vector<ScheduledInput>& records, std::string_view id) {
  return std::erase_if(records, [&](const ScheduledInput& r) { return r.id == id && is_finished(r); }) > 0;
}

void prune_round_history(std::vector<ScheduledInput>& records, std::size_t limit) {
  // Holds positions rather than records, so the candidates can be sorted by age while the list
  // keeps its order.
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
  // The oldest candidates come first, so with 5 candidates and a limit of 3 the first 2 are
  // marked.
  for (std::size_t i = 0; i < candidates.size() - limit; ++i) drop[candidates[i]] = true;
  std::size_t index = 0;
  // The predicate ignores its argument and steps through the marks by position, so it depends on
  // being called once per record in list order.
  std::erase_if(records, [&](const ScheduledInput&) { return drop[index++]; });
}

}  // namespace velbrin::stores
