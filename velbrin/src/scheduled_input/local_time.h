#pragma once

// The machine's local time zone as the scheduled-input editor and panel read it: calendar dates,
// wall-clock times that a clock change skips or repeats, and the texts they show.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/expected.h"

namespace velbrin::scheduled_input {

using LocalDate = std::chrono::year_month_day;

// A Unix instant read in local time.
struct LocalMoment {
  LocalDate date;
  int hour = 0;
  int minute = 0;
  long utc_offset_seconds = 0;
};

// None when the instant lies outside what the C library represents as a date.
std::optional<LocalMoment> local_moment(std::int64_t unix_ms);
// Today's local date at that instant (the epoch's date when it cannot be read).
LocalDate local_today(std::int64_t unix_ms);
std::int64_t unix_now_ms();

enum class LocalTimeFault { Repeated, Skipped };
// The instant of a local wall-clock time (seconds 0), or why it has none or more than one.
expected<std::int64_t, LocalTimeFault> resolve_local_time(LocalDate date, int hour, int minute);

// "%Y-%m-%d %H:%M" in local time; none when the instant cannot be read as a date.
std::optional<std::string> scheduled_time_text(std::int64_t unix_ms);
// "%Y-%m-%d %H:%M · UTC%:z", e.g. "2026-01-02 02:00 · UTC+08:00".
std::optional<std::string> scheduled_preview_text(std::int64_t unix_ms);
// "%Y-%m-%d" and "%Y-%m".
std::string date_text(LocalDate date);
std::string month_text(LocalDate month);

}  // namespace velbrin::scheduled_input
