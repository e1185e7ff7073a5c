#pragma once

// Status lines that the agents draw on their terminal screens while they work.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::project_view {

struct ScreenStatusLine {
  std::size_t row = 0;  // index in the rows given, top first
  std::string text;     // trimmed; for a spinner line only the part before the hint
  friend bool operator==(const ScreenStatusLine&, const ScreenStatusLine&) = default;
};

// The byte offset of "esc to interrupt" in the row, ASCII case ignored.
std::optional<std::size_t> interrupt_hint_offset(std::string_view row);

// The row up to `hint` without the trailing " ", "(" and "·" that lead into it, then trimmed.
std::string text_before_hint(std::string_view row, std::size_t hint);

// Whether the text holds an ASCII letter or an alphabetic non-ASCII character.
bool has_alphabetic(std::string_view text);

}  // namespace velbrin::project_view
