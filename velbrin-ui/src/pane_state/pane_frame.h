#pragma once

// The per-frame reconciliation of a pane's view state with its screen, and what the draw gets
// from it. Lock order: view state, then screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pane_state/pane_view_state.h"
#include "vt/shared_screen.h"

namespace velbrin::pane_state {

struct PaneFrameView {
  // The history rows the view shows above the live screen (the view's top rows), oldest first,
  // and the screen's history counters. Only the rows in view are copied: a full history is
  // tens of thousands of rows and a frame reads at most a screenful of them.
  std::vector<vt::ScrollbackRow> history_rows;
  std::uint64_t history_length = 0;
  std::uint64_t pushed_lines = 0;
  std::uint64_t evicted_lines = 0;
  vt::ScreenGrid grid;  // the active grid
  std::uint16_t rows = 0;
  std::uint16_t columns = 0;
  std::uint64_t change_stamp = 0;
  std::optional<CellPosition> cursor;  // absent: hidden this frame
  std::optional<PaneSelection> selection;
  std::uint8_t selection_screen = kNoGrid;
  std::uint32_t scroll_offset = 0;
  std::optional<FindState> find;
  std::optional<ImePreedit> preedit;
};

// The view state's part of a frame, with both locks held by the caller: the selection (and the
// grid it belongs to), the find state, the scroll offset and the composition to show, after
// following evicted and pushed history lines.
struct PaneDrawView {
  std::optional<PaneSelection> selection;
  std::uint8_t selection_screen = kNoGrid;
  std::uint32_t scroll_offset = 0;
  std::optional<FindState> find;
  std::optional<ImePreedit> preedit;

  // The selection when it was made on the grid now shown.
  const PaneSelection* selection_on(const vt::TerminalScreen& screen) const;
  friend bool operator==(const PaneDrawView&, const PaneDrawView&) = default;
};
PaneDrawView pane_draw_view(PaneViewState& state, const vt::TerminalScreen& screen, Instant now);

// Follows evicted and pushed history lines, anchors the cursor when asked, and copies what the
// frame draws.
PaneFrameView prepare_pane_frame(PaneViewState& state, vt::LockedScreen& screen, bool anchored_cursor,
                                 Instant now);

// The scroll bar's metrics with the pushed-lines counter they were measured at, for an offset
// worked out from them (see `scroll_view_to`). Locks the view state, then the screen; follows the
// history before measuring.
struct MeasuredScrollbar {
  ScrollbarMetrics metrics;
  std::uint64_t pushed_lines = 0;
};
MeasuredScrollbar measured_scrollbar(vt::LockedScreen& screen, PaneViewState& state);

}  // namespace velbrin::pane_state
