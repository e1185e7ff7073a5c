/*
 * Builds the short texts shown for a terminal session. One path turns the end state held in a
 * variant into a status line with the keys that go on from there. Another walks the last screen
 * rows from the bottom up, keeps those that look like an agent footer, cuts them at middle dots
 * and takes the first piece that reads as a shell count. No state is kept between calls, and the
 * helpers pass views into the caller's strings.
 */
#include "vt/session_status.h"

#include <fmt/format.h>

#include "base/unicode_text.h"
#include "textutil/utf32.h"

namespace velbrin::vt {
namespace {

constexpr std::string_view kMiddleDot = "\u00B7";
constexpr std::size_t kFooterRows = 6;

// The pieces are views into `text`, which must outlive them. N dots give N + 1 pieces, so a dot at
// either end yields an empty piece and the result is never empty.
std::vector<std::string_view> split_at_dots(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find(kMiddleDot, start);
    if (dot == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, dot - start));
    start = dot + kMiddleDot.size();
  }
}

// Expects text already in lower case. "mode on" must end a single piece, while "for agents" may
// stand anywhere in the row.
bool qualifies_as_footer(std::string_view lowered) {
  for (const std::string_view piece : split_at_dots(lowered)) {
    const std::string_view trimmed = trim_unicode_white_space(piece, MalformedUtf8::not_white_space);
    if (trimmed.size() > 6 && trimmed.ends_with("mode on")) return true;
  }
  return lowered.find("for agents") != std::string_view::npos;
}

// "n shell(s)": exactly two words, n a non-zero decimal number with an optional "+".
std::optional<std::uint64_t> shell_count(std::string_view piece) {
  const std::vector<std::string_view> words = textutil::split_white_space(piece);
  if (words.size() != 2) return std::nullopt;
  const std::string noun = textutil::ascii_lower(words[1]);
  if (noun != "shell" && noun != "shells") return std::nullopt;
  std::string_view digits = words[0];
  // "+3 shells" counts as 3; a lone "+" leaves no digits and is refused below.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the value cannot wrap: after 1844674407370955161 a 5 still
    // fits, a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace

std::string session_status_line(const SessionEndState& state) {
  if (const auto* exited = std::get_if<SessionExited>(&state)) {
    if (!exited->exit_code) return "\u25CF Exited \u00B7 Enter to restart \u00B7 Ctrl+W to close";
    return fmt::format("\u25CF Exited (code {}) \u00B7 Enter to restart \u00B7 Ctrl+W to close",
                       *exited->exit_code);
  }
  if (std::holds_alternative<SessionSshDisconnected>(state)) {
    return "\u25CF SSH disconnected \u2014 Enter to reconnect \u00B7 Ctrl+W to close";
  }
  // The last alternative is taken without a test, so a new one in SessionEndState needs its own
  // branch above, or std::get throws.
  return fmt::format("\u25CF Restart failed: {} \u00B7 Enter to retry",
                     std::get<SessionRestartFailed>(state).message);
}

std::optional<AgentStatusText> agent_status_text_scan(const std::vector<std::string>& rows) {
  const std::size_t first = rows.size() > kFooterRows ? rows.size() - kFooterRows : 0;
  // With 10 rows, `first` is 4 and the indexes run 9 down to 4. The comparison comes before the
  // decrement, so the unsigned index does not wrap in the body. Blank rows count towards the six.
  for (std::size_t index = rows.size(); index-- > first;) {
    const std::string_view row = trim_unicode_white_space(rows[index], MalformedUtf8::not_white_space);
    if (row.empty()) continue;
    // Only the test uses the lowered copy, a temporary; the pieces below view the row itself. A
    // footer without a count lets the scan go on upwards.
    if (!qualifies_as_footer(textutil::ascii_lower(row))) continue;
    for (const std::string_view piece : split_at_dots(row)) {
      if (const auto count = shell_count(piece)) {
        return AgentStatusText{index,
                               fmt::format("Waiting for {} {}", *count, *count == 1 ? "shell" : "shells")};
      }
    }
  }
  return std::nullopt;
}

// A path that ends in a separator gives an empty name; one without any comes back whole.
std::string_view path_file_name(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

}  // namespace velbrin::vt
