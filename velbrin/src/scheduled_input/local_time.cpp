/*
 * Converts between Unix milliseconds and local wall-clock time through the C library, and formats
 * the results. Reading an instant goes through one function, which the date and text helpers
 * share, so they agree on what is unreadable. The other direction asks the library twice and keeps
 * only answers that read back unchanged.
 */
#include "scheduled_input/local_time.h"

#include <fmt/format.h>

#include <cerrno>
#include <ctime>
#include <limits>

namespace velbrin::scheduled_input {

namespace {

using namespace std::chrono;

// Rounds down where plain division rounds toward zero: -1 ms over 1000 gives second -1, not 0, so
// instants before 1970 land in the right second.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

std::optional<LocalMoment> local_moment(std::int64_t unix_ms) {
  const std::int64_t seconds = floor_div(unix_ms, 1000);
  if (seconds < std::numeric_limits<std::time_t>::min() || seconds > std::numeric_limits<std::time_t>::max())
    return std::nullopt;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
  const long year = static_cast<long>(tm.tm_year) + 1900;
  // The range std::chrono::year can hold; tm_year may go beyond it.
  if (year < -32767 || year > 32767) return std::nullopt;
  return LocalMoment{
      year_month_day{std::chrono::year{static_cast<int>(year)}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                     day{static_cast<unsigned>(tm.tm_mday)}},
      tm.tm_hour, tm.tm_min, tm.tm_gmtoff};
}

LocalDate local_today(std::int64_t unix_ms) {
  const auto moment = local_moment(unix_ms);
  return moment ? moment->date : year_month_day{year{1970}, January, day{1}};
}

std::int64_t unix_now_ms() {
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return ms < 0 ? 0 : ms;
}

expected<std::int64_t, LocalTimeFault> resolve_local_time(LocalDate date, int hour, int minute) {
  // Ask for the wall time both outside and inside summer time; every answer that reads back as
  // the same wall time is a real instant of it.
  std::optional<std::time_t> found[2];
  for (int dst = 0; dst < 2; ++dst) {
    // Built afresh on each pass, because mktime rewrites the fields it is given.
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = dst;
    // -1 is also a real instant, one second before the epoch, so errno tells a failure from it.
    errno = 0;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && errno != 0) continue;
    std::tm back{};
    if (localtime_r(&t, &back) == nullptr) continue;
    // mktime normalizes what does not exist instead of refusing it. If clocks jump from 02:00 to
    // 03:00, 02:30 comes back as another time and neither pass matches. February 30 comes back as
    // a March date, so it too ends as Skipped.
    if (back.tm_year + 1900 == static_cast<int>(date.year()) &&
        back.tm_mon + 1 == static_cast<int>(static_cast<unsigned>(date.month())) &&
        back.tm_mday == static_cast<int>(static_cast<unsigned>(date.day())) && back.tm_hour == hour &&
        back.tm_min == minute && back.tm_sec == 0)
      found[dst] = t;
  }
  if (!found[0] && !found[1]) return fail(LocalTimeFault::Skipped);
  // Two differing instants mean the hour occurs twice; equal ones are a single answer.
  if (found[0] && found[1] && *found[0] != *found[1]) return fail(LocalTimeFault::Repeated);
  const std::time_t t = found[0] ? *found[0] : *found[1];
  return static_cast<std::int64_t>(t) * 1000;
}

std::optional<std::string> scheduled_time_text(std::int64_t unix_ms) {
  const auto moment = local_moment(unix_ms);
  if (!moment) return std::nullopt;
  return fmt::format("{} {:02}:{:02}", date_text(moment->date), moment->hour, moment->minute);
}

std::optional<std::string> scheduled_preview_text(std::int64_t unix_ms) {
  const auto moment = local_moment(unix_ms);
  if (!moment) return std::nullopt;
  const long offset = moment->utc_offset_seconds;
  // The sign is printed apart from the digits, or -1800 seconds would lose it with its zero hours.
  // An offset of -12600 gives 12600, then 3 hours and 1800 / 60 = 30 minutes: "-03:30".
  const long magnitude = offset < 0 ? -offset : offset;
  return fmt::format("{} {:02}:{:02} · UTC{}{:02}:{:02}", date_text(moment->date), moment->hour,
                     moment->minute, offset < 0 ? '-' : '+', magnitude / 3600, magnitude % 3600 / 60);
}

std::string date_text(LocalDate date) {
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::string month_text(LocalDate month) {
  return fmt::format("{:04}-{:02}", static_cast<int>(month.year()), static_cast<unsigned>(month.month()));
}

}  // namespace velbrin::scheduled_input
