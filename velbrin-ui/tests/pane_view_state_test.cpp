/*
 * Exercises the state one pane keeps between frames: selection, scroll offset, shown cursor, IME
 * text and scrollbar. The functions under test take that state by reference together with plain
 * counters, a cell and a time point, so a test sets fields, makes calls in order and checks both
 * the result and the fields left behind. Order matters within a test, because a call compares its
 * counter or time with what earlier calls stored. The scrollbar tests also check that the thumb's
 * geometry and the pointer mapping in ui_text invert each other.
 */
#include "pane_state/pane_view_state.h"

#include <gtest/gtest.h>

#include <string_view>

#include "ui_text/scroll_mapping.h"

namespace velbrin::pane_state {
namespace {

using namespace std::chrono_literals;

// A fixed instant, so holds and expiries are hit exactly at their boundary without sleeping or
// reading a clock.
const Instant kNow{std::chrono::seconds(100)};

PaneSelection linear(std::uint32_t anchor_line, std::uint16_t anchor_column, std::uint32_t head_line,
                     std::uint16_t head_column) {
  return {
      SelectionShape::linear, SelectionMode::cell, {anchor_line, anchor_column}, {head_line, head_column}};
}

// A rectangle ignores the mode, so changing only that leaves two rectangles equal, while a
// differing corner still separates them. start() orders the ends by position: anchor (5, 0) with
// head (2, 9) starts at (2, 9).
TEST(PaneSelection, ModeCountsOnlyForLinearSelections) {
  auto left = linear(1, 2, 3, 4);
  auto right = left;
  right.mode = SelectionMode::word;
  EXPECT_NE(left, right);
  left.shape = right.shape = SelectionShape::rectangular;
  EXPECT_EQ(left, right);
  right.head.column = 5;
  EXPECT_NE(left, right);
  EXPECT_EQ(linear(5, 0, 2, 9).start(), (SelectionPoint{2, 9}));
}

TEST(TrackSelectionRows, EvictedLinesShiftTheSelectionOrDropIt) {
  PaneViewState state;
  track_selection_rows(state, 100, false);
  state.selection = linear(3, 0, 7, 5);
  state.selection_screen = 0;
  state.selection_text_cache = "text";

  EXPECT_TRUE(track_selection_rows(state, 103, false));
  ASSERT_TRUE(state.selection.has_value());
  EXPECT_EQ(*state.selection, linear(0, 0, 4, 5));
  EXPECT_FALSE(track_selection_rows(state, 103, false)) << "nothing new evicted";

  EXPECT_TRUE(track_selection_rows(state, 104, false));
  EXPECT_FALSE(state.selection.has_value()) << "its upper line left the scrollback";
  EXPECT_FALSE(state.selection_text_cache.has_value());
  EXPECT_EQ(state.selection_screen, kNoGrid);
}

// Line numbers mean something only within one grid and one run of the eviction counter. Grid 0 is
// the primary and 1 the alternate, so each loop pass stores the grid that the call does not name.
TEST(TrackSelectionRows, SwitchingGridsOrACounterGoingBackDropsTheSelection) {
  for (const bool to_alternate : {true, false}) {
    PaneViewState state;
    state.selection = linear(1, 0, 1, 4);
    state.selection_screen = to_alternate ? 0 : 1;
    EXPECT_TRUE(track_selection_rows(state, 0, to_alternate));
    EXPECT_FALSE(state.selection.has_value());
  }
  PaneViewState state;
  track_selection_rows(state, 10, false);
  state.selection = linear(5, 0, 5, 4);
  state.selection_screen = 0;
  EXPECT_TRUE(track_selection_rows(state, 9, false));
  EXPECT_FALSE(state.selection.has_value());

  PaneViewState huge;
  huge.selection = linear(5, 0, 5, 4);
  huge.selection_screen = 0;
  // An eviction count of 2^32 becomes 0 when cut to 32 bits, which would leave the selection in
  // place as if nothing had moved. The difference has to be judged at full width.
  EXPECT_TRUE(track_selection_rows(huge, std::uint64_t{1} << 32, false));
  EXPECT_FALSE(huge.selection.has_value());
}

// With no selection there is nothing to drop, so the result is false even though the grid becomes
// the alternate one.
TEST(TrackSelectionRows, WithoutASelectionTheCurrentGridIsRemembered) {
  PaneViewState state;
  EXPECT_FALSE(track_selection_rows(state, 0, true));
  EXPECT_EQ(state.selection_screen, 1);
}

// An offset of 0 means the live screen and stays 0, but the pushed count is still recorded so
// those 5 lines are not added later. A pane scrolled back by 10 moves to 15 to keep the same text
// in view. The history length caps the result: 15 becomes 12 with 12 lines, and 50 becomes 20 even
// when no line was pushed.
TEST(FollowScrollback, OffsetFollowsNewLinesUnlessAtTheLiveScreen) {
  PaneViewState live;
  follow_scrollback(live, 100, 5);
  EXPECT_EQ(live.scroll_offset, 0u);
  EXPECT_EQ(live.seen_pushed_lines, 5u);

  PaneViewState back;
  back.scroll_offset = 10;
  follow_scrollback(back, 100, 5);
  EXPECT_EQ(back.scroll_offset, 15u);

  PaneViewState short_history;
  short_history.scroll_offset = 10;
  follow_scrollback(short_history, 12, 5);
  EXPECT_EQ(short_history.scroll_offset, 12u);

  PaneViewState clamped;
  clamped.scroll_offset = 50;
  follow_scrollback(clamped, 20, 0);
  EXPECT_EQ(clamped.scroll_offset, 20u);
}

// Only column 0 of the last row, row 23 of 24, counts as parked, and the previously shown cell is
// returned instead. Column 0 of another row and column 1 of the last row are ordinary positions.
// Without an earlier position the result is empty.
TEST(StableCursor, ParkedCursorAtTheLastRowStartIsNotShown) {
  PaneViewState state;
  EXPECT_EQ(stable_cursor_position(state, {3, 7}, 24, kNow, 0ns), (CellPosition{3, 7}));
  EXPECT_EQ(stable_cursor_position(state, {23, 0}, 24, kNow, 0ns), (CellPosition{3, 7}));
  EXPECT_EQ(stable_cursor_position(state, {4, 0}, 24, kNow, 0ns), (CellPosition{4, 0}));
  EXPECT_EQ(stable_cursor_position(state, {23, 1}, 24, kNow, 0ns), (CellPosition{23, 1}));

  PaneViewState fresh;
  EXPECT_EQ(stable_cursor_position(fresh, {23, 0}, 24, kNow, 0ns), std::nullopt) << "nothing to show yet";
}

// The first position shows at once because there is none to hold. The move to (2, 2) is first seen
// at kNow, is still withheld at 20 ms and shows at exactly 50 ms, so the end of the hold is
// inclusive.
TEST(StableCursor, AHoldDelaysANewPosition) {
  PaneViewState state;
  stable_cursor_position(state, {1, 1}, 24, kNow, 50ms);
  EXPECT_EQ(stable_cursor_position(state, {2, 2}, 24, kNow, 50ms), (CellPosition{1, 1}));
  EXPECT_EQ(stable_cursor_position(state, {2, 2}, 24, kNow + 20ms, 50ms), (CellPosition{1, 1}));
  EXPECT_EQ(stable_cursor_position(state, {2, 2}, 24, kNow + 50ms, 50ms), (CellPosition{2, 2}));
}

TEST(ImeEcho, CommittedTextShowsUntilTheScreenChangesOrItExpires) {
  PaneViewState state;
  echo_committed_text(state, "ab", {5, 10}, 7, kNow);
  // A second commit on the same screen revision is appended to the first and restarts the
  // lifetime: the echo ends at 1 s + 5 s = 6 s, and at exactly 6 s it is already gone. Asking for
  // the display is also what clears it from the state.
  echo_committed_text(state, "c", {5, 10}, 7, kNow + 1s);
  auto shown = preedit_display(state, 7, kNow + 2s);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, (ImePreedit{"abc", 3, 5, 10, 0}));

  EXPECT_EQ(preedit_display(state, 7, kNow + 6s), std::nullopt) << "5 seconds after the last commit";
  EXPECT_FALSE(state.ime_echo.has_value());

  echo_committed_text(state, "x", {1, 1}, 7, kNow);
  EXPECT_EQ(preedit_display(state, 8, kNow), std::nullopt) << "the screen changed";
}

TEST(ImeEcho, EchoIsShownBeforeTheLiveComposition) {
  PaneViewState state;
  echo_committed_text(state, "\xE4\xBD\xA0", {2, 4}, 1, kNow);  // 你
  state.preedit = ImePreedit{"ha", 1, 2, 6, 1};
  // The joined text starts at the echo's cell, not the composition's. The caret is a byte offset:
  // 3 bytes of echo plus the composition's 1 gives 4.
  EXPECT_EQ(preedit_display(state, 1, kNow), (ImePreedit{"\xE4\xBD\xA0ha", 4, 2, 4, 1}));
}

TEST(ImeEcho, PredictedCursorCountsWideCharacters) {
  PaneViewState state;
  echo_committed_text(state, "\xE4\xB8\xADz", {0, 10}, 1, kNow);  // 中z
  // The prediction adds cell widths, not bytes or characters: 10 + 2 + 1 = 13. A different screen
  // revision drops the echo and returns the real cursor.
  EXPECT_EQ(predicted_cursor(state, {0, 10}, 1, kNow), (CellPosition{0, 13}));
  EXPECT_EQ(predicted_cursor(state, {0, 10}, 2, kNow), (CellPosition{0, 10})) << "stale echo dropped";
  EXPECT_FALSE(state.ime_echo.has_value());

  // Column 65534 plus 3 cells is 65537, which would wrap to column 1 in 16 bits.
  state.ime_echo = ImeEcho{"abc", kNow + 1s, 1, 0, 65534};
  EXPECT_EQ(predicted_cursor(state, {0, 0}, 1, kNow).column, 65535) << "saturates";
}

// Text committed from wherever goes in at the cursor, ahead of a composition begun there; one
// begun elsewhere stays where it is.
TEST(ImeEcho, ACompositionBegunWhereTheTextGoesMovesPastIt) {
  const struct {
    const char* name;
    std::string_view earlier;  // text committed before the composition began
    CellPosition composition;
    CellPosition moved_to;
  } cases[] = {
      {"at the cursor", "", {2, 4}, {2, 6}},
      {"past an earlier echo", "ab", {2, 6}, {2, 8}},
      {"elsewhere", "", {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    PaneViewState state;
    state.preedit = ImePreedit{"ka", 2, c.composition.row, c.composition.column, 0};
    if (!c.earlier.empty()) echo_committed_text(state, c.earlier, {2, 4}, 1, kNow);
    echo_committed_text(state, "\xE4\xBD\xA0", {2, 4}, 1, kNow);  // 你
    ASSERT_TRUE(state.preedit) << c.name;
    EXPECT_EQ((CellPosition{state.preedit->anchor_row, state.preedit->anchor_column}), c.moved_to) << c.name;
  }
}

TEST(ImeCellWidth, AgreesWithTheScreen) {
  for (const char32_t wide :
       {U'\u3000', U'\u4E00', U'\uAC00', U'\uFF01', U'\U0001F600', U'\U00020000', U'\u2705'}) {
    EXPECT_EQ(ime_cell_width(wide), 2) << static_cast<std::uint32_t>(wide);
  }
  // Narrow characters that sit near wide ones: U+303F shares a block with U+3000, and U+FF61 one
  // with U+FF01, so a test by whole blocks would get them wrong.
  for (const char32_t narrow : {U'a', U'\u303F', U'\uFF61', U'\U0001F700'}) {
    EXPECT_EQ(ime_cell_width(narrow), 1) << static_cast<std::uint32_t>(narrow);
  }
  EXPECT_EQ(ime_cell_width(U'\u0301'), 0);  // a combining mark takes no cell on the screen either
}

TEST(Scrollbar, ThumbSizeAndPosition) {
  PaneViewState state;
  state.scroll_offset = 500;
  // The stored offset of 500 is capped at the 300 history lines, and zero visible rows are raised
  // to 1.
  const auto metrics = scrollbar_metrics_for(state, 300, 0);
  EXPECT_EQ(metrics, (ScrollbarMetrics{300, 1, 300}));

  const auto empty = scrollbar_thumb({0, 24, 0}, 400, 1);
  EXPECT_FLOAT_EQ(empty.length, 400);
  EXPECT_FLOAT_EQ(empty.offset, 0);

  // The thumb takes the visible share of all rows, 400 * 24 / (76 + 24) = 96. Offsets count up
  // from the bottom, so offset 0 puts its top at 400 - 96 = 304 and offset 76 puts it at 0.
  const auto live = scrollbar_thumb({76, 24, 0}, 400, 1);
  EXPECT_FLOAT_EQ(live.length, 96);
  EXPECT_FLOAT_EQ(live.offset, 304) << "at the bottom on the live screen";
  const auto oldest = scrollbar_thumb({76, 24, 76}, 400, 1);
  EXPECT_FLOAT_EQ(oldest.offset, 0);

  const auto tiny = scrollbar_thumb({100000, 24, 0}, 400, 2);
  EXPECT_FLOAT_EQ(tiny.length, 48) << "never shorter than 24 x scale";
  EXPECT_FLOAT_EQ(scrollbar_thumb({100000, 24, 0}, 30, 2).length, 30) << "unless the track is shorter";
}

TEST(PaneViewState, APressOnTheThumbsCentreGivesTheOffsetItStandsFor) {
  for (const std::uint32_t offset : {0u, 1u, 250u, 999u, 1000u}) {
    // The proportional length, about 9.4, is raised to the minimum of 24, leaving 376 of travel
    // for 1000 lines. Offset 250 puts the top at 282 and the centre at 294, which must map back to
    // 250. Each line is under half a unit, so both directions have to use the same travel and
    // round alike.
    const ScrollbarThumb thumb = scrollbar_thumb({1000, 24, offset}, 400, 1);
    EXPECT_EQ(ui_text::scroll_offset_at_pointer(thumb.offset + thumb.length / 2, thumb.length, 400, 1000),
              offset)
        << "the thumb's own place";
  }
}

// Empty text has two meanings, told apart by the caret: without one the last composition stays,
// marked by the final field, and with one it is removed. The cell argument counts only when a
// composition begins, so (7, 7) is ignored throughout.
TEST(PaneViewState, PreeditLiveRetainedAndGone) {
  PaneViewState state;
  update_preedit(state, "", std::nullopt, {1, 1});
  EXPECT_FALSE(state.preedit) << "nothing to keep";
  update_preedit(state, "ka", std::nullopt, {2, 5});
  EXPECT_EQ(state.preedit, (ImePreedit{"ka", 2, 2, 5, 0})) << "caret at the end without one";
  update_preedit(state, "kan", 1, {7, 7});
  EXPECT_EQ(state.preedit, (ImePreedit{"kan", 1, 2, 5, 0})) << "stays at the composition's cell";
  update_preedit(state, "", std::nullopt, {7, 7});
  EXPECT_EQ(state.preedit, (ImePreedit{"kan", 1, 2, 5, 1})) << "emptied: retained on screen";
  update_preedit(state, "", 0, {7, 7});
  EXPECT_FALSE(state.preedit) << "emptied with a caret: gone";
  update_preedit(state, "x", 9, {3, 0});
  EXPECT_EQ(state.preedit->caret, 1u) << "a caret past the text is clamped";
}

}  // namespace
}  // namespace velbrin::pane_state
