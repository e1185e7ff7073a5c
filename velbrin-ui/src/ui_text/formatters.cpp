/*
 * Formats counts, durations and model ids as short labels. The usage line is built in layers:
 * usage_window_label makes an entry for each percentage present, and the entry takes its remaining
 * time from relative_duration_label and its final form from usage_label_piece. Durations are cut
 * down to whole units, not rounded. Reset times and now are in seconds, while
 * elapsed_seconds_label takes 100-nanosecond ticks.
 */
#include "ui_text/formatters.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <utf8proc.h>

#include "base/unicode_text.h"
#include "ui_rules/text_rules.h"
#include "ui_text/interface_language.h"

namespace velbrin::ui_text {
namespace {

std::string scaled(std::uint64_t n, std::uint64_t unit, std::string_view suffix) {
  // Exact multiples show no decimal, so 3000 gives "3k" but 3001 gives "3.0k". The caller picks
  // the unit before rounding, which is why 999,999 reads "1000.0k".
  if (n % unit == 0) return fmt::format("{}{}", n / unit, suffix);
  // The double quotient rounded to a tenth, ties to even (the formatter's own rounding).
  return fmt::format("{:.1f}{}", static_cast<double>(n) / static_cast<double>(unit), suffix);
}

std::string hours_minutes(std::int64_t s) { return fmt::format("{}h{:02}m", s / 3600, (s / 60) % 60); }

bool all_ascii_digits(std::string_view text) {
  // An empty text does not count as digits, which model_display_name relies on for ids with an
  // empty segment.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string upper_first(std::string_view text) {
  if (text.empty()) return {};
  std::size_t length = 0;
  char32_t c = utf8_decode_at(text, 0, length);
  // Four bytes hold the longest UTF-8 sequence. The upper-case letter may take a different number
  // of bytes than the original, so the two lengths are kept apart.
  utf8proc_uint8_t buffer[4];
  utf8proc_ssize_t written = utf8proc_encode_char(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)), buffer);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(written)) +
         std::string(text.substr(length));
}

}  // namespace

std::string compact_count_label(std::uint64_t n) {
  if (n < 1000) return fmt::format("{}", n);
  if (n < 1'000'000) return scaled(n, 1000, "k");
  return scaled(n, 1'000'000, "M");
}

std::string compact_token_usage_label(std::uint64_t used, std::uint64_t limit, std::uint64_t baseline) {
  if (limit == 0) return fmt::format("{} tokens", compact_count_label(used));
  std::uint64_t numerator = used;
  std::uint64_t denominator = limit;
  // The baseline is taken off both sides. With 106k used, a 200k limit and a 12k baseline, 94k /
  // 188k gives 50%. Use below the baseline counts as 0 instead of wrapping, and a limit not above
  // the baseline leaves the plain ratio.
  if (limit > baseline) {
    numerator = used > baseline ? used - baseline : 0;
    denominator = limit - baseline;
  }
  double p = std::min(static_cast<double>(numerator) / static_cast<double>(denominator) * 100.0, 100.0);
  // Percentages are cut, not rounded, but the step through float first absorbs tiny double errors:
  // 29 of 100 computes as 28.999999999999996 and still shows 29%.
  auto percent = static_cast<std::int64_t>(std::trunc(static_cast<float>(p)));
  return fmt::format("{} / {} tokens · {}%", compact_count_label(used), compact_count_label(limit), percent);
}

std::string usage_window_entry(std::int64_t now, std::string_view label, float percent,
                               std::optional<std::int64_t> resets_at) {
  // A reset time that is already reached gives no duration, so the entry then has no parentheses.
  const std::optional<std::string> left =
      resets_at ? relative_duration_label(*resets_at, now) : std::optional<std::string>();
  return ui_rules::usage_label_piece(label, percent, left);
}

std::optional<std::string> usage_window_label(std::optional<float> five_hour_percent,
                                              std::optional<float> week_percent,
                                              std::optional<std::int64_t> five_hour_reset,
                                              std::optional<std::int64_t> week_reset, std::int64_t now) {
  std::vector<std::string> parts;
  if (five_hour_percent) parts.push_back(usage_window_entry(now, "5h", *five_hour_percent, five_hour_reset));
  if (week_percent)
    parts.push_back(usage_window_entry(now, localized_text("week"), *week_percent, week_reset));
  if (parts.empty()) return std::nullopt;
  return fmt::format("{}", fmt::join(parts, "  ·  "));
}

std::optional<std::string> relative_duration_label(std::int64_t target, std::int64_t now) {
  if (target <= now) return std::nullopt;
  std::int64_t s = target - now;
  if (s < 3600) return fmt::format("{}m", s / 60);
  if (s < 86'400) return hours_minutes(s);
  // The minutes left over after whole days become hours: 273,600 s is 4560 minutes, 4560 % 1440 is
  // 240, so the label is "3d4h".
  return fmt::format("{}d{}h", s / 86'400, ((s / 60) % 1440) / 60);
}

std::string elapsed_seconds_label(std::int64_t start_ticks, std::int64_t now_ticks) {
  // A start later than now counts as 0 seconds rather than a negative time.
  std::int64_t s = now_ticks > start_ticks ? (now_ticks - start_ticks) / 10'000'000 : 0;
  if (s < 60) return fmt::format("{}s", s);
  if (s < 3600) return fmt::format("{}m", s / 60);
  if (s < 86'400) return hours_minutes(s);
  return fmt::format("{}d", s / 86'400);
}

std::string take_chars(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, utf8_offset_of_char(text, n)));
}

std::string truncate_trimmed(std::string_view text, std::size_t limit) {
  std::string_view trimmed = trim_unicode_white_space(text);
  // The ellipsis comes on top of `limit`, so a cut text has limit + 1 characters.
  if (utf8_char_count(trimmed) > limit) return take_chars(trimmed, limit) + "…";
  return std::string(trimmed);
}

std::string model_display_name(std::string_view model) {
  std::string_view base = trim_unicode_white_space(model);
  base = base.substr(0, base.find('['));
  constexpr std::string_view kClaude = "claude-";
  bool claude = base.starts_with(kClaude);
  std::string_view name = claude ? base.substr(kClaude.size()) : base;

  std::vector<std::string_view> versions;
  std::string_view family = name.substr(0, name.find('-'));
  std::size_t start = family.size();
  while (start < name.size()) {
    // `start` stands on a dash, so start + 1 is at most the size and substr cannot throw. A
    // trailing dash yields an empty segment, which fails the digit test below.
    std::size_t next = name.find('-', start + 1);
    std::string_view segment =
        name.substr(start + 1, next == std::string_view::npos ? next : next - start - 1);
    // Eight-digit segments are left out of the version: "claude-sonnet-4-6-12345678" still gives
    // "Sonnet 4.6".
    bool date_stamp = segment.size() == 8 && all_ascii_digits(segment);
    if (!date_stamp) versions.push_back(segment);
    if (next == std::string_view::npos) break;
    start = next;
  }
  if (versions.empty()) return std::string(name);
  for (auto part : versions) {
    if (!all_ascii_digits(part)) return std::string(name);
  }
  if (!claude) return std::string(name);
  return fmt::format("{} {}", upper_first(family), fmt::join(versions, "."));
}

}  // namespace velbrin::ui_text
