#pragma once

// How many rows the history's lines come to at a new width, counted without cutting them: a
// re-wrap that narrows a full history makes many rows that fall off its far end at once, and the
// lines that would make only such rows need not be put together at all.

#include <cstddef>
#include <cstdint>

#include "vt/screen.h"

namespace velbrin::vt {

// The oldest whole lines of a history whose rows, re-wrapped to `width`, all come before the
// newest `keep` rows of its whole lines (a line still open at the end is not counted).
struct LostLines {
  std::size_t history_rows = 0;  // the history rows these lines take
  std::size_t new_rows = 0;      // the rows they come to at the new width
};

// None when every row may stay, and when a line holds a kind of row this does not count.
LostLines lost_history_lines(const HistoryRows& history, const WrapFlags& flags, std::uint16_t width,
                             std::uint64_t keep);

}  // namespace velbrin::vt
