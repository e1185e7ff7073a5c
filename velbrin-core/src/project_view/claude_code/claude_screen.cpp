/*
 * Finds the row of a terminal screen that shows work in progress. A retry row is looked for first,
 * near the bottom, and wins over a spinner row, which is looked for on the whole screen. Both
 * searches go upwards from the last row, so the lowest match is returned with its index in the
 * rows given.
 */
#include "project_view/claude_code/claude_screen.h"

#include <algorithm>

#include "base/unicode_text.h"

namespace velbrin::project_view {
namespace {

constexpr std::size_t kRetryRows = 6;
constexpr std::uint32_t kMaxAttempt = 65535;

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The cap is tested after each digit, so the 32-bit value cannot overflow however long the text
// is.
std::optional<std::uint32_t> attempt_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > kMaxAttempt) return std::nullopt;
  }
  return value;
}

// For "Retrying in 5s (attempt 2/10)" the word after the last "attempt " is "2/10)", which is
// stripped to "2/10" and split at the slash. The row counts because 2 is at least 1 and not above
// 10; "0/10" and "11/10" do not.
bool is_retry_row(std::string_view trimmed) {
  const std::string lowered = ascii_lower(trimmed);
  if (lowered.find("retrying in") == std::string::npos) return false;
  constexpr std::string_view kAttempt = "attempt ";
  const std::size_t attempt = lowered.rfind(kAttempt);
  if (attempt == std::string::npos) return false;
  std::string_view rest = std::string_view(lowered).substr(attempt + kAttempt.size());
  rest = trim_unicode_white_space(rest);
  std::size_t word_end = 0;
  while (word_end < rest.size()) {
    std::size_t length = 1;
    if (is_unicode_white_space(utf8_decode_at(rest, word_end, length))) break;
    word_end += length;
  }
  std::string_view word = rest.substr(0, word_end);
  auto kept = [](char c) { return is_digit(c) || c == '/'; };
  while (!word.empty() && !kept(word.front())) word.remove_prefix(1);
  while (!word.empty() && !kept(word.back())) word.remove_suffix(1);
  const std::size_t slash = word.find('/');
  if (slash == std::string_view::npos) return false;
  const auto done = attempt_number(word.substr(0, slash));
  const auto total = attempt_number(word.substr(slash + 1));
  return done && total && *done >= 1 && *done <= *total;
}

bool has_elapsed_time(std::string_view row) {
  const std::size_t open = row.find('(');
  if (open == std::string_view::npos) return false;
  std::string_view inside = row.substr(open + 1);
  // Without a closing bracket, find gives npos and the rest of the row is kept, so a row cut off
  // at the screen edge can still match.
  inside = inside.substr(0, inside.find(')'));
  for (std::size_t at = 0; at < inside.size(); ++at) {
    if (!is_digit(inside[at])) continue;
    std::size_t end = at;
    while (end < inside.size() && is_digit(inside[end])) ++end;
    // The unit must touch the digits: "(1m 5s" matches, "(12 tokens)" does not.
    if (end < inside.size() && (inside[end] == 'h' || inside[end] == 'm' || inside[end] == 's')) return true;
    at = end;
  }
  return false;
}

bool is_status_row(std::string_view trimmed) {
  return !trimmed.empty() && has_elapsed_time(trimmed) && trimmed.find("\u2026") != std::string_view::npos &&
         has_alphabetic(trimmed);
}

}  // namespace

std::optional<ScreenStatusLine> claude_retry_line(std::span<const std::string> rows) {
  const std::size_t first = rows.size() > kRetryRows ? rows.size() - kRetryRows : 0;
  // The test compares before it decrements, so the unsigned index stops at `first` without
  // wrapping, also when there are no rows.
  for (std::size_t row = rows.size(); row-- > first;) {
    const std::string_view trimmed = trim_unicode_white_space(rows[row]);
    if (!trimmed.empty() && is_retry_row(trimmed)) return ScreenStatusLine{row, std::string(trimmed)};
  }
  return std::nullopt;
}

std::optional<ScreenStatusLine> claude_busy_line(std::span<const std::string> rows) {
  if (auto retry = claude_retry_line(rows)) return retry;
  for (std::size_t row = rows.size(); row-- > 0;) {
    const std::string_view trimmed = trim_unicode_white_space(rows[row]);
    if (!is_status_row(trimmed)) continue;
    const std::optional<std::size_t> hint = interrupt_hint_offset(trimmed);
    if (!hint) return ScreenStatusLine{row, std::string(trimmed)};
    std::string text = text_before_hint(trimmed, *hint);
    // A row with nothing before its hint has no text to show, so the search goes on to the rows
    // above.
    if (!text.empty()) return ScreenStatusLine{row, std::move(text)};
  }
  return std::nullopt;
}

}  // namespace velbrin::project_view
