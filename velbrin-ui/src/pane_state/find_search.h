#pragma once

// The find bar's search over a pane's text, one logical line (rows joined while each wraps into
// the next) at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pane_state/pane_records.h"

namespace velbrin::pane_state {

struct SearchLine {
  std::string text;                       // UTF-8; trailing blanks kept, so characters map to columns
  std::vector<std::uint8_t> widths;       // display width of each character (0 for a cluster's marks)
  std::vector<std::uint32_t> row_lines;   // absolute line of each row
  std::vector<std::uint16_t> row_widths;  // columns of each row
};

// A search stops after this many matches so that a query matching nearly everything (a single
// letter, an empty pattern) over a full scrollback cannot stall the interface.
inline constexpr std::size_t kMaxFindMatches = 10'000;

// Recomputes the matches, current match and error of the find state from its query and options.
// Regular expressions run with RE2 (linear time); plain text is compared case-insensitively by
// lower-casing each character.
void search_terminal_text(FindState& find, std::span<const SearchLine> lines);

// Makes the next (or previous) match current, wrapping; a match over several rows counts once
// and its first span becomes current. Nothing without matches.
void step_find_match(FindState& find, bool forward);

// Appends the spans of one match given by byte positions in the line's text: one span per row
// it touches, all with `match_id`.
void map_match_to_spans(std::vector<MatchSpan>& matches, const SearchLine& line, std::size_t start_byte,
                        std::size_t end_byte, std::uint32_t match_id);

}  // namespace velbrin::pane_state
