// The host's output reaches a joiner's mirrored terminal in slices: a window waiting for the
// screen meanwhile gets it after one slice, and the screen after every slice is the one the whole
// chunk leaves when fed at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "session/terminal.h"
#include "share_engine/mirrored_output.h"
#include "testing/eventually.h"
#include "vt/shared_screen.h"

namespace velbrin::live_share {
namespace {

using testing_support::eventually;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every history row and screen row as cells, the cursor and the title, with the screen's lock
// held by the caller.
struct ScreenContent {
  std::vector<std::vector<vt::Cell>> rows;
  std::uint16_t cursor_row = 0, cursor_col = 0;
  bool pending_wrap = false;
  std::string title;
  vt::Pen pen;
  friend bool operator==(const ScreenContent&, const ScreenContent&) = default;
};

ScreenContent content_locked(const vt::TerminalScreen& screen) {
  ScreenContent content;
  for (std::size_t row = 0; row < screen.primary_scrollback.size(); ++row)
    content.rows.push_back(vt::expand_row(screen.primary_scrollback[row]));
  const vt::ScreenGrid& grid = screen.active_grid();
  for (std::uint16_t row = 0; row < grid.rows; ++row) {
    const auto cells = grid.row_cells(row);
    content.rows.emplace_back(cells.begin(), cells.end());
  }
  content.cursor_row = grid.row;
  content.cursor_col = grid.col;
  content.pending_wrap = grid.pending_wrap;
  content.title = screen.title;
  content.pen = grid.pen;
  return content;
}

ScreenContent content_of(session::Terminal& terminal) {
  std::lock_guard lock(terminal.screen()->mutex);
  return content_locked(terminal.screen()->screen);
}

std::shared_ptr<session::Terminal> fresh_terminal() {
  return session::new_terminal(vt::make_locked_screen(80, 24));
}

// The screen `text` leaves when a terminal takes it in one go.
ScreenContent fed_at_once(std::string_view text) {
  auto terminal = fresh_terminal();
  session::process_terminal_output_unshared(*terminal, bytes_of(text));
  return content_of(*terminal);
}

// Text of `length` bytes, lines of digits ending in CR LF.
std::string numbered_lines(std::size_t length) {
  std::string text;
  for (int line = 0; text.size() < length; ++line) text += fmt::format("{:05} text\r\n", line);
  text.resize(length);
  return text;
}

TEST(MirroredOutput, TheScreenAfterAllSlicesIsTheScreenTheChunkLeavesFedAtOnce) {
  constexpr std::size_t kSlice = share_engine::kMirroredOutputSlice;
  // The lead of each, sized so that the next slice's border falls inside what follows it.
  const auto cut_after = [&](std::size_t taken, std::string_view rest) {
    return numbered_lines(kSlice - taken) + std::string(rest) + numbered_lines(kSlice / 2);
  };
  const struct {
    const char* name;
    std::string text;
    bool titled = false;  // the title's slice asks for the immediate redraw a title change takes
  } cases[] = {
      {"plain text over many slices", numbered_lines(kSlice * 5 + 17)},
      {"a colour sequence cut in its parameters", cut_after(6, "\x1b[38;5;196mred\x1b[0m")},
      {"a cursor motion cut after its escape", cut_after(1, "\x1b[5;9Hmoved")},
      {"a title cut in its text",
       cut_after(9,
                 "\x1b]0;a joined title\x07"
                 "after"),
       true},
      {"a three-byte character cut after its lead", cut_after(1, "\xe4\xb8\xad\xe6\x96\x87 wide")},
      {"a four-byte character cut in its middle", cut_after(2, "\xf0\x9f\x98\x80 smile")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto terminal = fresh_terminal();
    std::vector<session::RedrawClass> redraws;
    share_engine::feed_mirrored_output(*terminal, bytes_of(c.text), [&](session::RedrawClass redraw) {
      redraws.push_back(redraw);
      // The window builds its frame from the screen before the next slice comes.
      terminal->awaited_frame.answered();
    });
    EXPECT_EQ(content_of(*terminal), fed_at_once(c.text));
    // Every slice changed the screen and asked for its redraw.
    EXPECT_EQ(redraws.size(), (c.text.size() + kSlice - 1) / kSlice);
    const auto immediate = std::count(redraws.begin(), redraws.end(), session::RedrawClass::immediate_state);
    EXPECT_EQ(immediate, c.titled ? 1 : 0);
    EXPECT_EQ(std::count(redraws.begin(), redraws.end(), session::RedrawClass::paced_content),
              static_cast<std::ptrdiff_t>(redraws.size()) - immediate);
  }
}

TEST(MirroredOutput, AThreadWaitingForTheScreenTakesItBetweenTheSlicesOfOneChunk) {
  const std::string chunk = numbered_lines(share_engine::kMirroredOutputSlice * 8);
  auto terminal = fresh_terminal();
  vt::ScreenMutex& mutex = terminal->screen()->mutex;
  std::atomic<bool> fed{false};
  std::optional<ScreenContent> seen;
  bool fed_when_seen = true;
  std::thread feeder, window;
  bool feeder_waited = false, window_waited = false;
  {
    // Held here until both wait: the feeder for its first slice, then the window behind it.
    std::lock_guard hold(mutex);
    feeder = std::thread([&] {
      share_engine::feed_mirrored_output(*terminal, bytes_of(chunk), {});
      fed = true;
    });
    feeder_waited = eventually([&] { return mutex.holders_and_waiters() == 2; });
    window = std::thread([&] {
      std::lock_guard lock(mutex);
      seen = content_locked(terminal->screen()->screen);
      fed_when_seen = fed;
    });
    window_waited = eventually([&] { return mutex.holders_and_waiters() == 3; });
  }
  feeder.join();
  window.join();
  ASSERT_TRUE(feeder_waited && window_waited);
  ASSERT_TRUE(seen);
  EXPECT_FALSE(fed_when_seen) << "the window waited for the whole chunk";
  // The window drew the screen as the first slice left it.
  EXPECT_EQ(*seen, fed_at_once(std::string_view(chunk).substr(0, share_engine::kMirroredOutputSlice)));
  EXPECT_EQ(content_of(*terminal), fed_at_once(chunk));
}

}  // namespace
}  // namespace velbrin::live_share
