#pragma once

// Rules that change scheduled-input records without touching a session or a file: a plan's next
// round and the round record it leaves, pausing and resuming a plan, settling the list after a
// program start, removing finished records and capping the round history. The caller passes the
// current time (Unix milliseconds) and saves afterwards.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "stores/scheduled_input.h"

namespace velbrin::stores {

inline constexpr std::int64_t kShortestRepeatIntervalMs = 60'000;
inline constexpr std::int64_t kLongestRepeatIntervalMs = 36'288'000'000;

inline constexpr std::string_view kNotARepeatPlan = "This is not a repeat plan";
inline constexpr std::string_view kRepeatIntervalOutOfRange =
    "Choose a repeat interval between 1 minute and 10080 hours";
inline constexpr std::string_view kRoundNotDue = "This round is not due";
inline constexpr std::string_view kScheduleTimeLimit = "The schedule reached its time limit";
inline constexpr std::string_view kMissedRoundsSkipped =
    "Missed rounds were skipped while the plan was paused";
inline constexpr std::string_view kOnlyPausedPlanResumes = "Only a paused repeat plan can be resumed";
inline constexpr std::string_view kRestartPausedMessage =
    "Velbrin restarted. Choose a session to resume this plan.";
inline constexpr std::string_view kDeliveryInterruptedMessage =
    "Delivery was interrupted; it will not be repeated automatically";

// Sent, Cancelled, NeedsAttention or Skipped, and no plan unless Cancelled.
bool is_finished(const ScheduledInput& record);
// A one-off or a plan: not a round record.
bool is_top_level(const ScheduledInput& record);
bool is_plan(const ScheduledInput& record);
// 1 minute to 10080 hours, both ends included.
bool valid_repeat_interval(std::int64_t interval_ms);

// The record of the plan's current round before its outcome is known: a copy of the plan with
// the id "{plan id}-round-{due}", no repeat, the plan as its origin, created at `now_ms`, and no
// sent time or error; its state and deadline stay the plan's.
ScheduledInput round_record(const ScheduledInput& plan, std::int64_t now_ms);
// One more delivered round of a plan (the count stops at its limit), sent at `now_ms`.
void count_delivered_round(ScheduledInput& plan, std::int64_t now_ms);

// The round record of the plan's current round (Sent when delivered, Skipped otherwise) with the
// plan advanced past `now_ms`; or the reason, with the plan unchanged.
expected<ScheduledInput, std::string> next_repeat_round(ScheduledInput& plan, std::int64_t now_ms,
                                                        bool delivered, std::optional<std::string> message);

// Pauses a live plan; false (nothing changed) for one-offs, rounds and Cancelled or Paused plans.
bool pause_scheduled_input(ScheduledInput& record, std::optional<std::string> reason);

// Resumes a paused plan; when its due time has passed, the Skipped round record of the missed rounds.
expected<std::optional<ScheduledInput>, std::string> resume_repeat_plan(ScheduledInput& record,
                                                                        std::int64_t now_ms);

// After a program start: live plans pause, and deliveries caught mid-send (and rounds still
// pending) need attention. Returns whether any record changed.
bool apply_restart_rules(std::vector<ScheduledInput>& records);

// Removes every finished record with this id; true when one went.
bool remove_finished_record(std::vector<ScheduledInput>& records, std::string_view id);

// Drops the oldest finished round records (Sent, Cancelled or Skipped) beyond `limit`, by
// creation time, then due time, then position; the others keep their order.
void prune_round_history(std::vector<ScheduledInput>& records, std::size_t limit);

}  // namespace velbrin::stores
