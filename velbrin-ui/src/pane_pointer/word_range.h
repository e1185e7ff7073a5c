#pragma once

// The word a double click selects.

#include <cstdint>

#include "vt/screen.h"

namespace velbrin::pane_pointer {

struct ColumnRange {
  std::uint16_t first = 0;
  std::uint16_t end = 0;  // exclusive
  friend bool operator==(const ColumnRange&, const ColumnRange&) = default;
};

// Letters and digits (Unicode) and "_".
bool is_word_character(std::uint32_t ch);

// The run of word characters around the column of an absolute line (0 = the oldest history
// line); a column on anything else, or past the row's end, is a range of its own. The caller
// holds the screen's lock.
ColumnRange word_range_at(const vt::TerminalScreen& screen, std::uint64_t line, std::uint16_t column);

}  // namespace velbrin::pane_pointer
