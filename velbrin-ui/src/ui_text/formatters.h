#pragma once

// Counts, times and model ids as the short texts of the session status and usage lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::ui_text {

// "999", "1k", "1.2k", "1000.0k", "3M", "1.5M".
std::string compact_count_label(std::uint64_t n);

// "5k tokens" (no limit) or "106k / 200k tokens · 50%".
std::string compact_token_usage_label(std::uint64_t used, std::uint64_t limit, std::uint64_t baseline);

// "5h 42% (2h05m)  ·  week 13% (3d4h)"; none without any percent.
std::optional<std::string> usage_window_label(std::optional<float> five_hour_percent,
                                              std::optional<float> week_percent,
                                              std::optional<std::int64_t> five_hour_reset,
                                              std::optional<std::int64_t> week_reset, std::int64_t now);

// One window: "5h 42% (2h05m)".
std::string usage_window_entry(std::int64_t now, std::string_view label, float percent,
                               std::optional<std::int64_t> resets_at);

// Time left until target: "0m", "2h05m", "3d4h"; none when it is not ahead.
std::optional<std::string> relative_duration_label(std::int64_t target, std::int64_t now);

// Time since start (100-nanosecond instants): "59s", "59m", "1h05m", "1d".
std::string elapsed_seconds_label(std::int64_t start_ticks, std::int64_t now_ticks);

// The first n characters of the text.
std::string take_chars(std::string_view text, std::size_t n);

// The trimmed text, cut to `limit` characters and "…" when longer.
std::string truncate_trimmed(std::string_view text, std::size_t limit);

// "claude-sonnet-4-6" → "Sonnet 4.6"; other ids as given (trimmed, without a "[...]" tail).
std::string model_display_name(std::string_view model);

}  // namespace velbrin::ui_text
