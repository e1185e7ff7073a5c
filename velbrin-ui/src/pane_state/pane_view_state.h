#pragma once

// What a terminal pane remembers between frames beside the shared screen, and the operations
// on it that do more than store a value. All take the record with its lock held.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pane_state/pane_records.h"

namespace velbrin::pane_state {

using Instant = std::chrono::steady_clock::time_point;

struct CellPosition {
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Text the input method committed that the program has not echoed yet.
struct ImeEcho {
  std::string text;
  Instant deadline;
  std::uint64_t screen_stamp = 0;  // the screen's change counter at the first commit
  std::uint16_t anchor_row = 0;
  std::uint16_t anchor_column = 0;
};

struct ReportedCell {
  std::uint32_t row = 0;
  std::uint16_t column = 0;
  friend bool operator==(const ReportedCell&, const ReportedCell&) = default;
};

struct GridSize {
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  friend bool operator==(const GridSize&, const GridSize&) = default;
};

struct SelectionAnchor {
  std::uint32_t line = 0;
  std::uint16_t column = 0;
  SelectionMode mode = SelectionMode::cell;
};

inline constexpr std::uint8_t kNoGrid = 2;         // selection_screen: no selection
inline constexpr std::uint8_t kNoPress = 2;        // press_state: no press tracked
inline constexpr std::uint8_t kPointerInside = 2;  // autoscroll_direction
inline constexpr std::chrono::seconds kImeEchoLifetime{5};

struct PaneViewState {
  std::mutex lock;

  std::optional<FindState> find;
  std::optional<std::string> selection_text_cache;
  std::optional<ImePreedit> preedit;
  std::optional<ImeEcho> ime_echo;
  std::optional<Instant> cursor_candidate_since;
  std::optional<Instant> last_click_at;
  std::uint32_t last_click_row = 0;
  std::uint16_t last_click_column = 0;
  std::uint8_t click_count = 0;
  std::uint64_t seen_evicted_lines = 0;
  std::uint64_t seen_pushed_lines = 0;
  std::uint64_t press_serial = 0;
  std::optional<ReportedCell> last_reported_cell;
  std::optional<PaneSelection> selection;
  SelectionAnchor selection_anchor;
  CellPosition drag_cell;  // the screen cell under the pointer at the selection drag's last motion
  std::uint8_t autoscroll_direction = kPointerInside;  // 0 above, 1 below, 2 inside
  std::uint8_t press_state = kNoPress;                 // 0 pressed, 1 dragged, 2 none
  std::uint32_t scroll_offset = 0;                     // lines scrolled back; 0 is the live screen
  std::optional<GridSize> last_reported_grid;
  std::optional<CellPosition> stable_cursor;
  std::optional<CellPosition> cursor_candidate;
  bool report_button_held = false;
  std::uint8_t selection_screen = kNoGrid;  // 0 primary, 1 alternate, 2 none
};

void clear_selection(PaneViewState& state);

// Keeps the selection on its text when lines leave the top of a full scrollback, or drops it
// (grid switched, counter went back, its top line evicted); true when the selection changed.
bool track_selection_rows(PaneViewState& state, std::uint64_t evicted_lines, bool alternate_active);

// Keeps the view on the same text while output pushes lines into the scrollback (a view at the
// live screen stays there) and clamps the offset to the scrollback.
void follow_scrollback(PaneViewState& state, std::uint64_t scrollback_lines, std::uint64_t pushed_lines);

// Puts the view `offset` lines back, measured against the history as it stood when the screen's
// pushed-lines counter read `pushed_lines`: the next scroll follow adds only the lines pushed
// after that. False when the view was there already.
bool scroll_view_to(PaneViewState& state, std::uint32_t offset, std::uint64_t pushed_lines);

// The cursor position to show with cursor anchoring: a cursor parked at column 0 of the last
// row (as programs do while repainting) is never shown there.
std::optional<CellPosition> stable_cursor_position(PaneViewState& state, CellPosition cursor,
                                                   std::uint16_t rows, Instant now,
                                                   std::chrono::nanoseconds hold);

// The composition after the input method's preedit: a non-empty text, its caret at `caret` (the
// text's end when none), at the old composition's cell or else at `anchor`; an emptied text
// without a caret keeps an old composition on screen, retained; anything else clears it.
void update_preedit(PaneViewState& state, std::string text, std::optional<std::size_t> caret,
                    CellPosition anchor);

// Records input-method text sent to the program, shown where the cursor will be until the program
// echoes it; a composition begun there moves past it.
void echo_committed_text(PaneViewState& state, std::string_view text, CellPosition cursor,
                         std::uint64_t screen_stamp, Instant now);
// Where the cursor will be once the echo arrives; drops a stale echo.
CellPosition predicted_cursor(PaneViewState& state, CellPosition cursor, std::uint64_t screen_stamp,
                              Instant now);
// What to draw at the composition place; drops a stale echo.
std::optional<ImePreedit> preedit_display(PaneViewState& state, std::uint64_t screen_stamp, Instant now);

// Cells a committed character takes before the program has echoed it.
std::uint16_t ime_cell_width(char32_t character);

struct ScrollbarMetrics {
  std::uint32_t history_lines = 0;
  std::uint32_t visible_rows = 1;
  std::uint32_t offset = 0;
  friend bool operator==(const ScrollbarMetrics&, const ScrollbarMetrics&) = default;
};

// After `follow_scrollback`: the scroll bar's inputs for the view.
ScrollbarMetrics scrollbar_metrics_for(const PaneViewState& state, std::uint64_t scrollback_lines,
                                       std::uint16_t rows);

struct ScrollbarThumb {
  float offset = 0;  // from the top of the track
  float length = 0;
};

// At the bottom on the live screen, at the top at the oldest line; at least 24 × scale long
// unless the track is shorter.
ScrollbarThumb scrollbar_thumb(const ScrollbarMetrics& metrics, float track_length, float scale);

}  // namespace velbrin::pane_state
