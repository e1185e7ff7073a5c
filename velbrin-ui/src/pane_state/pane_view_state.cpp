/*
 * Keeps a pane's remembered positions valid while its screen changes underneath. Selection lines
 * and the scroll offset are corrected by the difference between the screen's running counters and
 * the values last seen, so each follow function stores the new counter as it goes. Committed
 * input-method text is held as an echo that shifts the predicted cursor and the composition until
 * the screen changes or the deadline passes. Nothing here locks; the caller must hold the state's
 * lock.
 */
#include "pane_state/pane_view_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/unicode_text.h"
#include "vt/char_width.h"

namespace velbrin::pane_state {
namespace {

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// Clamps instead of wrapping, so a huge history does not turn into a small one.
std::uint32_t saturate_u32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min(value, kU32Max));
}

// An echo counts only while the screen has not changed since it began and it has not expired.
bool echo_valid(PaneViewState& state, std::uint64_t screen_stamp, Instant now) {
  if (!state.ime_echo) return false;
  if (state.ime_echo->screen_stamp == screen_stamp && now < state.ime_echo->deadline) return true;
  // Dropped here rather than just ignored, so callers can afterwards take a present echo to be a
  // valid one.
  state.ime_echo.reset();
  return false;
}

}  // namespace

void clear_selection(PaneViewState& state) {
  state.selection.reset();
  state.selection_text_cache.reset();
  state.selection_screen = kNoGrid;
  state.press_state = kNoPress;
}

bool track_selection_rows(PaneViewState& state, std::uint64_t evicted_lines, bool alternate_active) {
  // The counter is stored on every path, even without a selection; otherwise a later selection
  // would be shifted by evictions from before it was made.
  const std::uint64_t previous = std::exchange(state.seen_evicted_lines, evicted_lines);
  const std::uint8_t grid = alternate_active ? 1 : 0;
  const bool same_grid = state.selection_screen != kNoGrid && state.selection_screen == grid;
  const std::uint64_t delta = same_grid && evicted_lines >= previous ? evicted_lines - previous : 0;
  // A press's own line moves with the text under it: its drag and the auto-scroll ticks build the
  // selection from it, also for a press held still that has selected nothing yet.
  std::uint32_t& pressed = state.selection_anchor.line;
  pressed -= static_cast<std::uint32_t>(std::min<std::uint64_t>(pressed, delta));
  if (!state.selection) {
    // Remembering the grid without a selection lets the next call see the same grid and move the
    // pressed line.
    state.selection_screen = grid;
    return false;
  }
  if (same_grid && evicted_lines >= previous) {
    if (delta == 0) return false;
    PaneSelection& selection = *state.selection;
    if (delta > kU32Max || selection.start().line < delta) {
      clear_selection(state);
    } else {
      selection.anchor.line -= static_cast<std::uint32_t>(delta);
      selection.head.line -= static_cast<std::uint32_t>(delta);
    }
    return true;
  }
  clear_selection(state);
  return true;
}

void follow_scrollback(PaneViewState& state, std::uint64_t scrollback_lines, std::uint64_t pushed_lines) {
  const std::uint32_t history = saturate_u32(scrollback_lines);
  std::uint32_t offset = std::min(state.scroll_offset, history);
  // Offsets count back from the live screen, so each pushed line adds one to stay on the same
  // text: offset 10 after 4 pushes becomes 14, or the history length if that is less. Offset 0 is
  // left alone and keeps following the output.
  if (pushed_lines > state.seen_pushed_lines && offset != 0) {
    const std::uint64_t grown = static_cast<std::uint64_t>(offset) + (pushed_lines - state.seen_pushed_lines);
    offset = std::min(saturate_u32(grown), history);
  }
  state.seen_pushed_lines = pushed_lines;
  state.scroll_offset = offset;
}

bool scroll_view_to(PaneViewState& state, std::uint32_t offset, std::uint64_t pushed_lines) {
  // Both values must match, because the same offset measured at another counter leads to a
  // different place at the next follow. Offset 20 stored at 100 pushed lines becomes 23 once the
  // counter reads 103, history permitting.
  if (state.scroll_offset == offset && state.seen_pushed_lines == pushed_lines) return false;
  state.scroll_offset = offset;
  state.seen_pushed_lines = pushed_lines;
  return true;
}

std::optional<CellPosition> stable_cursor_position(PaneViewState& state, CellPosition cursor,
                                                   std::uint16_t rows, Instant now,
                                                   std::chrono::nanoseconds hold) {
  // A parked cursor changes neither the shown position nor the candidate's timer. The result is
  // empty when no position has been accepted yet.
  if (rows != 0 && cursor.row == rows - 1 && cursor.column == 0) return state.stable_cursor;
  if (!state.stable_cursor) {
    state.stable_cursor = cursor;
    state.cursor_candidate = cursor;
    state.cursor_candidate_since = now;
  } else if (cursor == *state.stable_cursor) {
    // Being back at the shown position cancels any pending move and restarts the timer.
    state.cursor_candidate = cursor;
    state.cursor_candidate_since = now;
  } else if (state.cursor_candidate == cursor) {
    // The same candidate seen again is accepted once it has lasted for the hold time.
    if (!state.cursor_candidate_since || now - *state.cursor_candidate_since >= hold)
      state.stable_cursor = cursor;
  } else {
    state.cursor_candidate = cursor;
    state.cursor_candidate_since = now;
    // Without a hold there is no reason to wait for a second sighting.
    if (hold == std::chrono::nanoseconds::zero()) state.stable_cursor = cursor;
  }
  return state.stable_cursor;
}

// The screen's own widths: the echo lands where the printed text will.
std::uint16_t ime_cell_width(char32_t c) { return static_cast<std::uint16_t>(vt::char_width(c)); }

CellPosition predicted_cursor(PaneViewState& state, CellPosition cursor, std::uint64_t screen_stamp,
                              Instant now) {
  if (!echo_valid(state, screen_stamp, now)) return cursor;
  const ImeEcho& echo = *state.ime_echo;
  std::uint32_t column = echo.anchor_column;
  // Adds up display widths, not bytes: an echo of two double-width characters anchored at column
  // 10 predicts column 14. The sum is 32 bits wide and capped at the end, so it cannot wrap a
  // 16-bit column.
  for (std::size_t index = 0; index < echo.text.size() && column < 65535;) {
    column += ime_cell_width(next_utf8_character(echo.text, index));
  }
  return {echo.anchor_row, static_cast<std::uint16_t>(std::min<std::uint32_t>(column, 65535))};
}

void update_preedit(PaneViewState& state, std::string text, std::optional<std::size_t> caret,
                    CellPosition anchor) {
  if (!text.empty()) {
    // An ongoing composition keeps its first cell even if the cursor has moved since.
    const CellPosition at =
        state.preedit ? CellPosition{state.preedit->anchor_row, state.preedit->anchor_column} : anchor;
    // Taken before the text is moved away below, and capped so that the caret stays within it.
    const std::size_t place = std::min(caret.value_or(text.size()), text.size());
    state.preedit = ImePreedit{std::move(text), place, at.row, at.column, 0};
    return;
  }
  if (!caret && state.preedit) {
    // The old text and caret stay as they were; only the mark changes.
    state.preedit->retained = 1;
    return;
  }
  state.preedit.reset();
}

void echo_committed_text(PaneViewState& state, std::string_view text, CellPosition cursor,
                         std::uint64_t screen_stamp, Instant now) {
  // Must come before the new text is added: it gives the place where this text begins, and it
  // drops a stale echo so that the branch below does not append to one.
  const CellPosition at = predicted_cursor(state, cursor, screen_stamp, now);
  const Instant deadline = now + kImeEchoLifetime;
  if (state.ime_echo) {
    // Later commits extend the deadline but keep the first stamp and anchor, so a screen change
    // since the first commit still ends the whole echo.
    state.ime_echo->text.append(text);
    state.ime_echo->deadline = deadline;
  } else {
    state.ime_echo = ImeEcho{std::string(text), deadline, screen_stamp, at.row, at.column};
  }
  // The text goes in ahead of a composition begun where it lands.
  if (state.preedit && CellPosition{state.preedit->anchor_row, state.preedit->anchor_column} == at) {
    // Asked again now that the echo includes the new text: a composition at column 5 moves to
    // column 7 after "ab" is committed there.
    const CellPosition end = predicted_cursor(state, cursor, screen_stamp, now);
    state.preedit->anchor_row = end.row;
    state.preedit->anchor_column = end.column;
  }
}

std::optional<ImePreedit> preedit_display(PaneViewState& state, std::uint64_t screen_stamp, Instant now) {
  if (!echo_valid(state, screen_stamp, now)) return state.preedit;
  const ImeEcho& echo = *state.ime_echo;
  ImePreedit shown;
  shown.text = echo.text;
  if (state.preedit) shown.text += state.preedit->text;
  // The caret is a byte offset into the joined text, so the echo's bytes come first: caret 1
  // behind a two-byte echo becomes 3.
  shown.caret = (state.preedit ? state.preedit->caret : 0) + echo.text.size();
  shown.anchor_row = echo.anchor_row;
  shown.anchor_column = echo.anchor_column;
  shown.retained = state.preedit ? state.preedit->retained : 0;
  return shown;
}

ScrollbarMetrics scrollbar_metrics_for(const PaneViewState& state, std::uint64_t scrollback_lines,
                                       std::uint16_t rows) {
  const std::uint32_t history = saturate_u32(scrollback_lines);
  // At least one visible row, so that the thumb's length never divides by zero.
  return {history, std::max<std::uint32_t>(rows, 1), std::min(state.scroll_offset, history)};
}

ScrollbarThumb scrollbar_thumb(const ScrollbarMetrics& metrics, float track_length, float scale) {
  const float history = static_cast<float>(metrics.history_lines);
  const float visible = static_cast<float>(std::max<std::uint32_t>(metrics.visible_rows, 1));
  const float position = metrics.history_lines == 0 ? 0.0f : static_cast<float>(metrics.offset) / history;
  // The length is the visible share of all lines. The outer min comes last so that a track shorter
  // than the minimum thumb is filled, not overrun.
  const float length =
      std::min(std::max(visible / (history + visible) * track_length, 24.0f * scale), track_length);
  // Only the space the thumb leaves free is travelled. With 300 history lines, 100 visible rows, a
  // track of 400 and scale 1, the length is 100; offset 150 is halfway, so the thumb starts at
  // 150.
  return {(track_length - length) * (1.0f - position), length};
}

}  // namespace velbrin::pane_state
