/*
 * Brings a pane's view state in line with its screen and copies out what the next frame draws.
 * Both locking entry points take the view state's lock before the screen's; pane_draw_view takes
 * neither and relies on its caller holding both. Evicted and pushed history lines are followed
 * first, so the selection, offset and row range read afterwards all refer to the same history.
 */
#include "pane_state/pane_frame.h"

#include <algorithm>
#include <mutex>

namespace velbrin::pane_state {
namespace {

const vt::HistoryRows& active_history(const vt::TerminalScreen& screen) {
  return screen.alternate_active ? screen.alternate_scrollback : screen.primary_scrollback;
}

}  // namespace

// A selection on the other grid is kept but not returned, since its line numbers mean nothing
// here. The codes are 0 for primary and 1 for alternate, so kNoGrid (2) matches neither.
const PaneSelection* PaneDrawView::selection_on(const vt::TerminalScreen& screen) const {
  if (!selection || selection_screen != (screen.alternate_active ? 1 : 0)) return nullptr;
  return &*selection;
}

PaneDrawView pane_draw_view(PaneViewState& state, const vt::TerminalScreen& screen, Instant now) {
  // Both follow steps change the state, so they must run before the selection and offset are
  // copied below.
  track_selection_rows(state, screen.scrollback_discarded_total, screen.alternate_active);
  follow_scrollback(state, active_history(screen).size(), screen.scrollback_pushed_total);
  return PaneDrawView{.selection = state.selection,
                      .selection_screen = state.selection_screen,
                      .scroll_offset = state.scroll_offset,
                      .find = state.find,
                      .preedit = preedit_display(state, screen.change_counter, now)};
}

PaneFrameView prepare_pane_frame(PaneViewState& state, vt::LockedScreen& shared, bool anchored_cursor,
                                 Instant now) {
  std::lock_guard state_lock(state.lock);
  std::lock_guard screen_lock(shared.mutex);
  const vt::TerminalScreen& screen = shared.screen;
  const auto& history = active_history(screen);
  PaneDrawView drawn = pane_draw_view(state, screen, now);

  PaneFrameView view;
  const vt::ScreenGrid& grid = screen.active_grid();
  view.history_length = history.size();
  view.pushed_lines = screen.scrollback_pushed_total;
  view.evicted_lines = screen.scrollback_discarded_total;
  const std::size_t shown = std::min<std::size_t>(state.scroll_offset, screen.rows);
  // The offset was clamped to the history above, so this cannot go below zero. With 1000 history
  // rows, offset 30 and 24 screen rows, rows 970 to 993 are copied; with offset 5, rows 995 to
  // 999.
  const std::size_t first = history.size() - state.scroll_offset;
  view.history_rows.assign(history.begin() + static_cast<std::ptrdiff_t>(first),
                           history.begin() + static_cast<std::ptrdiff_t>(first + shown));
  view.grid = grid;
  view.rows = screen.rows;
  view.columns = screen.cols;
  view.change_stamp = screen.change_counter;
  const CellPosition cursor{grid.row, grid.col};
  // With a zero hold a moved cursor is accepted at once, and only one parked at column 0 of the
  // last row is held back. The result is empty if no earlier position was stored.
  view.cursor = anchored_cursor ? stable_cursor_position(state, cursor, screen.rows, now,
                                                         std::chrono::nanoseconds::zero())
                                : std::optional(cursor);
  view.selection = std::move(drawn.selection);
  view.selection_screen = drawn.selection_screen;
  view.scroll_offset = drawn.scroll_offset;
  view.find = std::move(drawn.find);
  view.preedit = std::move(drawn.preedit);
  return view;
}

MeasuredScrollbar measured_scrollbar(vt::LockedScreen& shared, PaneViewState& state) {
  std::lock_guard state_lock(state.lock);
  std::lock_guard screen_lock(shared.mutex);
  const vt::TerminalScreen& screen = shared.screen;
  const std::uint64_t history = active_history(screen).size();
  // The offset has to match the returned counter: a later scroll_view_to stores the two together.
  follow_scrollback(state, history, screen.scrollback_pushed_total);
  return {scrollbar_metrics_for(state, history, screen.rows), screen.scrollback_pushed_total};
}

}  // namespace velbrin::pane_state
