#pragma once

// What the scheduled-input editor's timing fields mean: the first due time (Unix milliseconds)
// or one sentence that tells the user what to fix.

#include <cstdint>
#include <optional>
#include <string>

#include "base/expected.h"
#include "schedule_state/schedule_form.h"

namespace velbrin::scheduled_input {

inline constexpr std::int64_t kMinuteMs = 60'000;
inline constexpr std::int64_t kHourMs = 3'600'000;

// No interval while Repeat is off; else 1 to 10080 minutes or hours, in milliseconds.
expected<std::optional<std::int64_t>, std::string> parse_repeat_interval(
    const schedule_state::ScheduleForm& form);

// The first delivery's due time, measured from `now_ms`.
expected<std::int64_t, std::string> validate_schedule_time(const schedule_state::ScheduleForm& form,
                                                           std::int64_t now_ms);

}  // namespace velbrin::scheduled_input
