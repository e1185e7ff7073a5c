#pragma once

// Text of a pane's screen and scrollback by absolute line (0 = the oldest history line of the
// active grid, the first screen row = the history length): the copied text of a selection, a
// selection inside an agent's input line, and the logical lines the find bar searches. The
// caller holds the screen's lock.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pane_state/find_search.h"
#include "pane_state/pane_records.h"
#include "pane_state/pane_view_state.h"
#include "vt/screen.h"

namespace velbrin::pane_state {

// History rows of the active grid.
std::uint64_t active_scrollback_length(const vt::TerminalScreen& screen);

// The cells of one absolute line: a history row padded with its fill cell to its width, or a
// screen row; none past the last screen row. `scratch` holds a padded history row.
std::span<const vt::Cell> row_cells_at(const vt::TerminalScreen& screen, std::uint64_t line,
                                       std::vector<vt::Cell>& scratch);

// Whether the line continues on the next one; lines beyond the flags are not wrapped.
bool row_wrapped_at(const vt::TerminalScreen& screen, std::uint64_t line);

// The rows of the logical line holding `line`: it and its neighbours joined to it by soft wraps.
struct LogicalRows {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  friend bool operator==(const LogicalRows&, const LogicalRows&) = default;
};
LogicalRows logical_rows_at(const vt::TerminalScreen& screen, std::uint64_t line);

// Appends the characters of columns [from, to) (each clamped to the row), skipping the right
// halves of wide characters; a cell holding 0 gives a space, a cluster its code points.
void append_cells_text(std::string& out, std::span<const vt::Cell> cells, std::size_t from, std::size_t to,
                       const vt::ClusterTable& clusters);

// The text a copy of the selection gives. Rows of one logical line on the primary screen join
// (unless `keep_rows_apart` and the selection spans several logical lines); trailing blanks of
// each piece and blank rows after the last text are dropped.
std::string selection_to_text(const vt::TerminalScreen& screen, const PaneSelection& selection,
                              bool keep_rows_apart);

struct PromptLineSelection {
  std::size_t selected = 0;   // characters selected
  std::size_t to_cursor = 0;  // characters between the selection's end and the cursor
  friend bool operator==(const PromptLineSelection&, const PromptLineSelection&) = default;
};

// A selection inside the input line that starts with `marker`, on the cursor's line and before
// it, so that the caller can erase it with keys; absent in every other case.
std::optional<PromptLineSelection> selection_in_prompt_line(const vt::TerminalScreen& screen,
                                                            const PaneViewState& state,
                                                            std::string_view marker);

// The logical lines of the active grid's history and screen, oldest first.
std::vector<SearchLine> build_search_lines(const vt::TerminalScreen& screen);

}  // namespace velbrin::pane_state
