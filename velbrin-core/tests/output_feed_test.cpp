/*
 * Feeds output to a terminal and checks the summary of changes that comes back, then the locking
 * around the shared screen. The terminal and the test hold the same LockedScreen, so tests can set
 * flags and callbacks directly between two feeds. A feed compares the state before its chunk with
 * the state after it, which is why the order of chunks matters and most expectations build on the
 * feeds before them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "vt/output_feed.h"

namespace velbrin::vt {
namespace {

// The span borrows the text, so the text must outlive the call it is passed to.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The screen must be declared before the terminal, which is built from it. Its five rows matter to
// the scrollback count in the last test.
struct FeedFixture {
  std::shared_ptr<LockedScreen> shared = make_locked_screen(40, 5);
  Terminal terminal{shared};

  OutputChange feed(std::string_view text) { return feed_terminal_output(terminal, bytes(text)); }
};

// Reports busy while the screen shows "esc to interrupt" on its first row.
BusyMarkers first_row_busy(std::uint8_t, const TerminalScreen& screen) {
  // Keeps the low seven bits of a cell, enough to find an ASCII marker.
  std::string text;
  for (const Cell& cell : screen.active_grid().row_cells(0)) text += static_cast<char>(cell.ch & 0x7F);
  return {text.find("esc to interrupt") != std::string::npos, false};
}

TEST(FeedTerminalOutput, ReportsScreenAndTitleChanges) {
  FeedFixture f;
  EXPECT_EQ(f.feed("hello"), (OutputChange{true, false, false, 0}));
  EXPECT_EQ(f.feed("\x1b]0;t\x07"), (OutputChange{false, true, false, 0}));
  // Setting the title to the text it already has, or a colour attribute alone, is no change.
  EXPECT_EQ(f.feed("\x1b[1m\x1b]0;t\x07"), (OutputChange{}));
  EXPECT_EQ(f.feed("\x1b[?2026h"), (OutputChange{true, false, true, 0}));
  // Attention takes the top byte, and the three flags take bit 0 of the bytes below it.
  EXPECT_EQ((OutputChange{true, true, true, 2}).packed(), 0x02010101u);
}

TEST(FeedTerminalOutput, ReportsWhenTheCursorStartsOrStopsBlinking) {
  struct Step {
    const char* chunk;
    bool changed;
  };
  // The cursor starts as a shown blinking bar.
  const Step steps[] = {
      {"\x1b[2 q", true},          {"\x1b[4 q", false}, {"\x1b[1 q", true},
      {"\x1b[5 q", false},         {"\x1b[0 q", false}, {"\x1b[?25l", true},
      {"\x1b[2 q\x1b[1 q", false}, {"\x1b[?25h", true}, {"\x1b[?25l\x1b[?25h", false},
      {"\x1b[6 q\x1b[5 q", false}, {"text", false},     {"\x1b[6 qtext", true},
  };
  FeedFixture f;
  // What counts is whether the cursor is both shown and blinking at the end of a chunk. While it
  // is hidden a new shape changes nothing, and a switch that is undone within one chunk goes
  // unreported.
  for (const Step& step : steps)
    EXPECT_EQ(f.feed(step.chunk).cursor_blink_changed, step.changed) << step.chunk;
  EXPECT_EQ((OutputChange{.cursor_blink_changed = true}).packed(), 0x2u);
}

TEST(FeedTerminalOutput, PrintsCountOneChangeEachEvenWhenDropped) {
  FeedFixture f;
  f.feed("ab\xCC\x81");
  // The counter starts at 1 and three characters are printed; the combining accent counts although
  // it takes no cell of its own.
  EXPECT_EQ(f.shared->screen.change_counter, 4u);
}

TEST(FeedTerminalOutput, AttentionFollowsTheBusyMarkers) {
  FeedFixture f;
  f.terminal.busy_marker_check = first_row_busy;
  EXPECT_EQ(f.feed("esc to interrupt").attention, 0);  // not filled by the attention scan yet
  // From here on the stored flag says not busy while the marker is already on the first row, so
  // the next feed finds a change even though it prints nothing.
  f.terminal.attention.busy = false;
  f.terminal.attention.agent_kind = 0;
  EXPECT_EQ(f.feed("\r").attention, 2);          // the marker is on screen: busy changed
  EXPECT_EQ(f.feed("\x1b[2;1Hx").attention, 0);  // no flag changed
  EXPECT_EQ(f.feed("\x1b[1;1H\x1b[2K").attention, 2);
  // The same change of the busy flag is reported as 1 for this kind and as 2 for kind 0.
  f.terminal.attention.agent_kind = 2;
  EXPECT_EQ(f.feed("\resc to interrupt").attention, 1);
}

TEST(FeedTerminalOutput, AgentKindOneWithATitleReportsNothing) {
  FeedFixture f;
  f.terminal.busy_marker_check = first_row_busy;
  f.terminal.attention.busy = false;
  f.terminal.attention.agent_kind = 1;
  EXPECT_EQ(f.feed("\x1b]0;working\x07"
                   "esc to interrupt")
                .attention,
            0);
  EXPECT_EQ(f.terminal.attention.busy, true);  // the flags are still stored
  // A blank title no longer holds the report back, so clearing the marker is reported.
  EXPECT_EQ(f.feed("\x1b]0; \x07\x1b[2K").attention, 1);
}

TEST(FeedTerminalOutput, NoAttentionCheckWhileSynchronized) {
  FeedFixture f;
  f.terminal.busy_marker_check = first_row_busy;
  f.terminal.attention.busy = false;
  // The marker is written but the stored flag stays false until the synchronized update ends.
  // Checking earlier could act on a half-drawn screen.
  EXPECT_EQ(f.feed("\x1b[?2026hesc to interrupt").attention, 0);
  EXPECT_EQ(f.terminal.attention.busy, false);
  EXPECT_EQ(f.feed("\x1b[?2026l").attention, 2);
}

TEST(SharedScreen, RepliesAreDeliveredWithTheScreenUnlocked) {
  FeedFixture f;
  std::vector<std::string> replies;
  bool was_unlocked = true;
  f.shared->screen.reply_callback = [&](std::string_view reply) {
    replies.emplace_back(reply);
    // Taking the mutex here shows that the feed has let go of it, so a reply handler may use the
    // screen itself. Three queries in one chunk are answered in the order they came.
    if (f.shared->mutex.try_lock()) {
      f.shared->mutex.unlock();
    } else {
      was_unlocked = false;
    }
  };
  f.feed("\x1b[6n\x1b]11;?\x07\x1b[c");
  EXPECT_TRUE(was_unlocked);
  EXPECT_EQ(replies, (std::vector<std::string>{"\x1b[1;1R", "\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\", "\x1b[?6c"}));
  ASSERT_TRUE(f.shared->screen.reply_callback);  // the callback is back in place
}

// The exception does not leave the feed. It marks the screen as broken, and later output no longer
// touches it, which the unchanged counter shows.
TEST(SharedScreen, AFailingHandlerMarksTheScreenBroken) {
  FeedFixture f;
  f.shared->screen.bell_callback = [] { throw std::runtime_error("bell failed"); };
  f.feed("a\x07");
  EXPECT_TRUE(f.shared->broken);
  const auto counter = f.shared->screen.change_counter;
  const OutputChange change = f.feed("more text\r\n\x1b[2J");
  EXPECT_FALSE(change.screen_changed);
  EXPECT_EQ(f.shared->screen.change_counter, counter);
}

TEST(SharedScreen, InterfaceThreadCanReadWhileOutputFlows) {
  FeedFixture f;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      std::lock_guard lock(f.shared->mutex);
      const ScreenGrid& grid = f.shared->screen.active_grid();
      // A failed ASSERT returns from this lambda alone, so the join below is still reached.
      ASSERT_LT(grid.row, grid.rows);
    }
  });
  for (int i = 0; i < 2000; ++i) f.feed("line of output \x1b[31mred\x1b[m\r\n");
  done = true;
  reader.join();
  // On five rows the first 4 line feeds just move the cursor down; the other 1996 scroll a line
  // out.
  EXPECT_EQ(f.shared->screen.scrollback_pushed_total, 1996u);
}

}  // namespace
}  // namespace velbrin::vt
