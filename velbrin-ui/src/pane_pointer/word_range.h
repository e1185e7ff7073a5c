#pragma once

// The word a double click selects.

#include <cstdint>

#include "pane_state/pane_records.h"
#include "vt/screen.h"

namespace velbrin::pane_pointer {

// A word's first cell and the cell after its last, each on its own line: a word the wrap split
// ends on a later row than it starts.
struct WordRange {
  pane_state::SelectionPoint first;
  pane_state::SelectionPoint end;  // exclusive
  friend bool operator==(const WordRange&, const WordRange&) = default;
};

// Letters and digits (Unicode) and "_".
bool is_word_character(std::uint32_t ch);

// The run of word characters around the column of an absolute line (0 = the oldest history
// line), continued over the rows a soft wrap joins to it; any other character is a range of its
// own, all the cells that show it (an emoji's whole sequence, also where a soft wrap cuts it),
// and a column past the row's end is one cell. The caller holds the screen's lock.
WordRange word_range_at(const vt::TerminalScreen& screen, std::uint32_t line, std::uint16_t column);

}  // namespace velbrin::pane_pointer
