/*
 * Checks what prepare_pane_frame works out from a live screen and a pane's PaneViewState: scroll
 * position, history rows, cursor, selection and echoed text. The tests prepare a frame, feed more
 * bytes to the screen and prepare again with the same state, because what the state carries from
 * one call to the next is the subject. The final test builds widget models straight from two
 * screens and checks their identity and defaults.
 */
#include "pane_state/pane_frame.h"

#include <gtest/gtest.h>

#include "pane_state/pane_widget_model.h"
#include "screen_fixture.h"
#include "theme/builtin_themes.h"

namespace velbrin::pane_state {
namespace {

using testing_screen::ScreenFixture;

// Each line ends in CR LF, so the cursor comes to rest on an empty row below the text: 20 lines on
// a 4-row screen leave 17 in the history.
std::string lines(int from, int count) {
  std::string text;
  for (int index = from; index < from + count; ++index) text += "line " + std::to_string(index) + "\r\n";
  return text;
}

TEST(PaneFrame, ScrolledViewStaysOnItsTextAndCopiesTheRowsInView) {
  ScreenFixture fixture(20, 4);
  fixture.feed(lines(0, 20));
  PaneViewState state;
  const Instant now{};
  // Prepared once before scrolling, so the growth from 17 to 22 history lines is measured from a
  // known length.
  prepare_pane_frame(state, *fixture.shared, false, now);
  state.scroll_offset = 10;
  fixture.feed(lines(20, 5));
  const PaneFrameView view = prepare_pane_frame(state, *fixture.shared, false, now);
  EXPECT_EQ(view.scroll_offset, 15u) << "five new history lines";
  ASSERT_EQ(view.history_rows.size(), 4u) << "a screenful of history rows";
  EXPECT_EQ(view.history_rows[0].cell(5).ch, U'7') << "the view's top row stays line 7";
  EXPECT_EQ(view.rows, 4);
  EXPECT_EQ(view.columns, 20);
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(*view.cursor, (CellPosition{3, 0}));

  PaneViewState live;
  fixture.feed(lines(25, 3));
  EXPECT_EQ(prepare_pane_frame(live, *fixture.shared, false, now).scroll_offset, 0u)
      << "the live screen follows";
  // No frame was prepared for this state since the last three lines, yet the offset reads 15 + 3 =
  // 18: measuring the scroll bar accounts for new history too.
  EXPECT_EQ(measured_scrollbar(*fixture.shared, state).metrics,
            (ScrollbarMetrics{static_cast<std::uint32_t>(view.history_length + 3), 4, 18}));
}

TEST(PaneFrame, SelectionIsDroppedWhenTheGridSwitches) {
  ScreenFixture fixture(20, 4);
  fixture.feed("text");
  PaneViewState state;
  prepare_pane_frame(state, *fixture.shared, false, Instant{});
  // The head's column is exclusive: columns 0 to 2 give the cached "tex".
  state.selection = PaneSelection{SelectionShape::linear, SelectionMode::cell, {0, 0}, {0, 3}};
  state.selection_text_cache = "tex";
  // An unchanged screen keeps the selection, so the loss below comes from the switch to the
  // alternate screen.
  EXPECT_TRUE(prepare_pane_frame(state, *fixture.shared, false, Instant{}).selection.has_value());
  fixture.feed("\x1b[?1049h");
  EXPECT_FALSE(prepare_pane_frame(state, *fixture.shared, false, Instant{}).selection.has_value());
  EXPECT_FALSE(state.selection_text_cache.has_value());
}

TEST(PaneFrame, AnchoredCursorIgnoresTheParkingPlaceAndEchoShowsAsComposition) {
  ScreenFixture fixture(20, 4);
  // Escape sequences count rows and columns from one, so 2;5 is the cell {1, 4}.
  fixture.feed("\x1b[2;5H");
  PaneViewState state;
  const Instant now{};
  EXPECT_EQ(prepare_pane_frame(state, *fixture.shared, true, now).cursor, (CellPosition{1, 4}));
  fixture.feed("\x1b[4;1H");
  // The same instant is passed again, so no time has gone by in which the anchor could move on to
  // the new place.
  EXPECT_EQ(prepare_pane_frame(state, *fixture.shared, true, now).cursor, (CellPosition{1, 4}));
  EXPECT_EQ(prepare_pane_frame(state, *fixture.shared, false, now).cursor, (CellPosition{3, 0}));

  std::uint64_t stamp = 0;
  {
    // The counter is read under the screen's mutex, and the block gives the lock back before the
    // shared screen is passed on again.
    std::lock_guard lock(fixture.shared->mutex);
    stamp = fixture.shared->screen.change_counter;
  }
  // The stamp ties the echo to this state of the screen; the "x" fed later changes the screen and
  // ends the echo.
  echo_committed_text(state, "ab", {3, 0}, stamp, now);
  const auto view = prepare_pane_frame(state, *fixture.shared, false, now);
  ASSERT_TRUE(view.preedit);
  EXPECT_EQ(view.preedit->text, "ab");
  fixture.feed("x");
  EXPECT_FALSE(prepare_pane_frame(state, *fixture.shared, false, now).preedit) << "the screen changed";
}

}  // namespace
}  // namespace velbrin::pane_state

namespace velbrin::pane_state {
namespace {

// Both models get the same theme, cell size and view state, so the differing ids can come from the
// screens alone.
TEST(PaneWidgetModel, BuiltWithTheScreensIdentityAndNothingAttached) {
  auto first = vt::make_locked_screen(10, 2);
  auto second = vt::make_locked_screen(10, 2);
  const auto theme = theme::builtin_theme(theme::BuiltinTheme::nord);
  auto state = std::make_shared<PaneViewState>();
  const TerminalPaneModel a = terminal_pane_widget(first, nullptr, 8.5f, 17.0f, theme, state);
  const TerminalPaneModel b = terminal_pane_widget(second, nullptr, 8.5f, 17.0f, theme, state);
  EXPECT_NE(a.screen_id, b.screen_id) << "process-unique";
  EXPECT_EQ(a.screen_id, first->screen.render_identity);
  EXPECT_EQ(a.theme, theme);
  EXPECT_EQ(a.right_inset, 0.0f);
  EXPECT_EQ(a.native_surface_scale, 1.0f);
  EXPECT_EQ(a.native_surface_size, (std::array<std::uint32_t, 2>{0, 0}));
  EXPECT_FALSE(a.native_frame_requested);
  EXPECT_FALSE(a.link_context.has_value());
  EXPECT_EQ(a.view_state, state);
}

}  // namespace
}  // namespace velbrin::pane_state
