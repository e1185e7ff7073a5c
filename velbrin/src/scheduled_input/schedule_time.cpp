/*
 * Turns the form's text into a due time in Unix milliseconds, or into the message of the first
 * check that fails. Repeat is decided first, then the specific time, then the delay, and fields of
 * the modes not in use are not read, so bad text there does not block the form. Relative times
 * pass through later_by, and a specific time through the local calendar.
 */
#include "scheduled_input/schedule_time.h"

#include <limits>
#include <string_view>

#include "base/unicode_text.h"
#include "scheduled_input/local_time.h"

namespace velbrin::scheduled_input {

namespace {

constexpr std::string_view kIntervalRange = "Enter a repeat interval between 1 and 10080";
constexpr std::string_view kDelayRange = "Enter a delay between 1 and 10080";
constexpr std::string_view kShorterDelay = "Choose a shorter delay";
// Applies to the count in either unit. The largest span is 10080 hours, 36,288,000,000 ms, far
// inside 64 bits.
constexpr std::int64_t kLargestCount = 10080;

// Trimmed decimal digits after an optional sign; `allow_minus` also takes "-".
std::optional<std::int64_t> read_integer(std::string_view text, bool allow_minus) {
  // Trimming happens before the sign is taken, so " +5 " is read as 5 but "+ 5" is refused.
  text = trim_unicode_white_space(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || (allow_minus && text.front() == '-'))) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Covers blank text and a sign with no digits after it.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before multiplying, so a long run of digits is refused instead of overflowing.
    if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::optional<std::int64_t> read_count(std::string_view text) {
  const auto value = read_integer(text, true);
  if (!value || *value < 1 || *value > kLargestCount) return std::nullopt;
  return value;
}

// Below `limit`, read as an unsigned number (no minus sign).
std::optional<int> read_clock_part(std::string_view text, std::int64_t limit) {
  const auto value = read_integer(text, false);
  // No lower bound is needed because a minus sign is refused; "7", "07" and "+7" all give 7.
  if (!value || *value >= limit) return std::nullopt;
  return static_cast<int>(*value);
}

// The sum, when it is an instant the local calendar can show.
expected<std::int64_t, std::string> later_by(std::int64_t now_ms, std::int64_t delta_ms) {
  // The callers pass a delta of at least one minute, so the subtraction cannot overflow. It guards
  // the sum, which is computed only after it passes.
  if (now_ms > std::numeric_limits<std::int64_t>::max() - delta_ms || !local_moment(now_ms + delta_ms))
    return fail(std::string(kShorterDelay));
  return now_ms + delta_ms;
}

expected<std::int64_t, std::string> at_specific_time(const schedule_state::ScheduleForm& form,
                                                     std::int64_t now_ms) {
  const auto hour = read_clock_part(form.hour_text, 24);
  if (!hour) return fail(std::string("Enter an hour from 0 to 23"));
  const auto minute = read_clock_part(form.minute_text, 60);
  if (!minute) return fail(std::string("Enter a minute from 0 to 59"));
  const auto due = resolve_local_time(form.date, *hour, *minute);
  // A clock change can make a local time occur twice or not at all; neither names a single
  // instant, so the user is asked for another.
  if (!due) {
    return fail(std::string(due.error() == LocalTimeFault::Repeated
                                ? "That time occurs twice; choose another time"
                                : "That local time does not exist"));
  }
  // A time equal to now is refused as well.
  if (*due <= now_ms) return fail(std::string("Choose a future time"));
  return *due;
}

}  // namespace

expected<std::optional<std::int64_t>, std::string> parse_repeat_interval(
    const schedule_state::ScheduleForm& form) {
  // Success with an empty value means no repeat, which callers must tell apart from a failure.
  if (!form.repeat) return std::optional<std::int64_t>{};
  const auto count = read_count(form.interval_text);
  if (!count) return fail(std::string(kIntervalRange));
  return std::optional<std::int64_t>(*count * (form.interval_in_hours ? kHourMs : kMinuteMs));
}

expected<std::int64_t, std::string> validate_schedule_time(const schedule_state::ScheduleForm& form,
                                                           std::int64_t now_ms) {
  const auto interval = parse_repeat_interval(form);
  if (!interval) return fail(interval.error());
  // The inner test asks whether an interval exists, not whether it is nonzero. With Repeat on,
  // `at_time` is ignored: the first delivery is now or one interval away, so 3 hours gives now
  // plus 10,800,000 ms.
  if (*interval) return form.send_now ? now_ms : later_by(now_ms, **interval);
  if (form.at_time) return at_specific_time(form, now_ms);
  const auto delay = read_count(form.delay_text);
  if (!delay) return fail(std::string(kDelayRange));
  return later_by(now_ms, *delay * (form.delay_in_hours ? kHourMs : kMinuteMs));
}

}  // namespace velbrin::scheduled_input
