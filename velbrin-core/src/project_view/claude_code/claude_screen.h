#pragma once

// Claude Code shows that it is working only on its screen: a spinner line with an ellipsis, the
// elapsed time and "esc to interrupt", or a line saying it is retrying a failed request.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velbrin::project_view {

struct ScreenStatusLine {
  std::size_t row = 0;  // index in the rows given
  std::string text;     // trimmed; for a spinner line only the part before the hint
  friend bool operator==(const ScreenStatusLine&, const ScreenStatusLine&) = default;
};

// A "retrying in … attempt n/m" line within the bottom six rows.
std::optional<ScreenStatusLine> claude_retry_line(std::span<const std::string> rows);

// The retry line, else the lowest spinner status line.
std::optional<ScreenStatusLine> claude_busy_line(std::span<const std::string> rows);

}  // namespace velbrin::project_view
