/*
 * Turns a timestamp into a checked ReleaseDate and prints one back as text. Parsing reads the date
 * and time at fixed positions, then moves an index over the optional fraction and the required
 * offset, which must end the text. The time is kept as written, with the offset beside it and no
 * conversion to UTC, so two texts for the same instant can compare unequal.
 */
#include "self_update/release_date.h"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>

namespace velbrin::self_update {
namespace {

// `count` decimal digits at `at`, or none.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  // Text that is too short gives no value, so callers can ask for any position without checking
  // the length first.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// 2024 and 2000 are leap years, 1900 is not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, because it indexes the table.
int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

bool expect(std::string_view text, std::size_t at, std::string_view allowed) {
  return at < text.size() && allowed.find(text[at]) != std::string_view::npos;
}

}  // namespace

expected<ReleaseDate, std::string> parse_release_date(std::string_view text) {
  const auto bad = [&](std::string_view why) {
    return fail(fmt::format("invalid pub_date \"{}\": {}", text, why));
  };
  ReleaseDate date;
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  if (!year || !month || !day || !expect(text, 4, "-") || !expect(text, 7, "-"))
    return bad("expected a date");
  // The order matters: the month's range is tested before days_in_month uses it as an index.
  if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) return bad("no such day");
  if (!expect(text, 10, "Tt ")) return bad("expected a time after the date");
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  const auto second = digits(text, 17, 2);
  if (!hour || !minute || !second || !expect(text, 13, ":") || !expect(text, 16, ":"))
    return bad("expected hours, minutes and seconds");
  if (*hour > 23 || *minute > 59 || *second > 59) return bad("no such time of day");
  date = {*year, *month, *day, *hour, *minute, *second, 0, 0};
  std::size_t at = 19;
  if (expect(text, at, ".")) {
    ++at;
    const std::size_t start = at;
    // The first digit counts 100,000,000 nanoseconds, so ".5" gives 500,000,000 and ".25" gives
    // 250,000,000. After nine digits the scale is 0, and further digits are accepted but add
    // nothing, so the sum stays at or below 999,999,999.
    std::uint32_t scale = 100'000'000;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      date.nanosecond += static_cast<std::uint32_t>(text[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
    if (at == start) return bad("empty fraction of a second");
  }
  if (expect(text, at, "Zz")) {
    ++at;
  } else if (expect(text, at, "+-")) {
    // The offset takes six characters, with the colon at the fourth. "-05:30" gives -(5 * 3600 +
    // 30 * 60) = -19800 seconds.
    const int sign = text[at] == '-' ? -1 : 1;
    const auto hours = digits(text, at + 1, 2);
    const auto minutes = digits(text, at + 4, 2);
    if (!hours || !minutes || !expect(text, at + 3, ":") || *hours > 23 || *minutes > 59)
      return bad("invalid UTC offset");
    date.offset_seconds = sign * (*hours * 3600 + *minutes * 60);
    at += 6;
  } else {
    return bad("expected a UTC offset");
  }
  if (at != text.size()) return bad("unexpected text after the offset");
  return date;
}

// The fraction is padded to nine digits and then loses its trailing zeros, except that one digit
// stays: 500,000,000 prints as "5" and 0 as "0".
std::string format_release_date(const ReleaseDate& date) {
  std::string fraction = fmt::format("{:09}", date.nanosecond);
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  // The sign is printed separately, so the division works on the absolute value: -19800 becomes
  // "-05:30:00".
  const int offset = std::abs(date.offset_seconds);
  // A minus sign would count towards the width of four, so a negative year is padded without it.
  const std::string year =
      date.year < 0 ? fmt::format("-{:04}", -date.year) : fmt::format("{:04}", date.year);
  return fmt::format("{}-{:02}-{:02} {}:{:02}:{:02}.{} {}{:02}:{:02}:{:02}", year, date.month, date.day,
                     date.hour, date.minute, date.second, fraction, date.offset_seconds < 0 ? '-' : '+',
                     offset / 3600, offset / 60 % 60, offset % 60);
}

}  // namespace velbrin::self_update
