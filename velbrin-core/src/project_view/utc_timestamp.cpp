#include "project_view/utc_timestamp.h"

#include <array>
#include <limits>
#include <vector>

namespace velbrin::project_view {
namespace {

using Wide = __int128;

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// One optional "+" and a non-empty run of digits that fits a signed 64-bit number.
std::optional<std::int64_t> parse_field(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !all_digits(text)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    const int digit = c - '0';
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The first three parts of `text` split at `separator`, each a field.
std::optional<std::array<std::int64_t, 3>> three_fields(std::string_view text, char separator) {
  const std::vector<std::string_view> parts = split(text, separator);
  if (parts.size() < 3) return std::nullopt;
  std::array<std::int64_t, 3> fields{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<std::int64_t> field = parse_field(parts[i]);
    if (!field) return std::nullopt;
    fields[i] = *field;
  }
  return fields;
}

std::int64_t fraction_ms(std::string_view fraction) {
  if (!all_digits(fraction)) return 0;
  std::int64_t ms = 0;
  for (std::size_t i = 0; i < 3; ++i) ms = ms * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return ms;
}

bool is_leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Leap years in [1, year].
Wide leaps_through(Wide year) { return year / 4 - year / 100 + year / 400; }

Wide days_since_epoch(std::int64_t year, std::int64_t month, std::int64_t day) {
  static constexpr std::array<int, 12> kMonthStart = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  Wide days = Wide{365} * (year - 1970) + leaps_through(Wide{year} - 1) - leaps_through(1969);
  if (month >= 1 && month <= 12) {
    days += kMonthStart[static_cast<std::size_t>(month - 1)];
    if (month >= 3 && is_leap(year)) days += 1;
  }
  return days + day - 1;
}

}  // namespace

std::optional<std::int64_t> parse_utc_timestamp(std::string_view text) {
  while (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  const std::size_t t = text.find('T');
  if (t == std::string_view::npos) return std::nullopt;
  const auto date = three_fields(text.substr(0, t), '-');
  if (!date) return std::nullopt;
  std::string_view time = text.substr(t + 1);
  std::int64_t ms = 0;
  if (const std::size_t dot = time.find('.'); dot != std::string_view::npos) {
    ms = fraction_ms(time.substr(dot + 1));
    time = time.substr(0, dot);
  }
  const auto clock = three_fields(time, ':');
  if (!clock) return std::nullopt;
  const auto [year, month, day] = *date;
  if (year < 1970) return std::nullopt;
  const auto [hour, minute, second] = *clock;
  // Every field is below 2^63, so these sums stay far inside 128 bits.
  const Wide seconds =
      days_since_epoch(year, month, day) * 86400 + Wide{hour} * 3600 + Wide{minute} * 60 + second;
  const Wide result = seconds * 1000 + ms;
  if (result < 0 || result > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return static_cast<std::int64_t>(result);
}

std::optional<std::int64_t> line_timestamp(std::string_view line) {
  constexpr std::string_view kPattern = "\"timestamp\":\"";
  const std::size_t found = line.find(kPattern);
  if (found == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(found + kPattern.size());
  value = value.substr(0, value.find('"'));
  return parse_utc_timestamp(value);
}

}  // namespace velbrin::project_view
