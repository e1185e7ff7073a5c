// A user joins a room whose host runs a larger terminal than the joined pane can hold: the whole
// host screen is scaled into the pane, and when the host stops sharing the joined session ends
// there and then instead of trying the room again; a host squeezed to one cell and back is shown
// as before, and a long burst of output right after the join arrives on the same session. The
// test plays the host on a loopback broker.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/joined_room.h"
#include "testing/eventually.h"

namespace velbrin::journeys {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;

constexpr std::uint16_t kHostColumns = 160, kHostRows = 50;
// The pane's area of the main window, below the tab bar and right of the sidebar.
constexpr Rect kPaneArea{297, 76, 930, 500};
constexpr Rect kTabBar{297, 36, 600, 30};

// Red marks in the host's first row at its last columns and in its last row at its first ones.
constexpr std::string_view kCornerMarks =
    "\x1b[1;141H\x1b[41m                    \x1b[0m\x1b[50;1H\x1b[41m                    \x1b[0m";

bool reddish(const unsigned char* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; }

// Where the red marks are drawn in the pane; none when no mark is shown.
std::optional<Rect> marks_in(const Shot& shot) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    return x >= kPaneArea.x && x < kPaneArea.x + kPaneArea.width && y >= kPaneArea.y &&
           y < kPaneArea.y + kPaneArea.height && reddish(shot.at(x, y));
  });
}

TEST(LiveShareJoinedJourney, TheHostsWholeLargerScreenIsScaledIntoTheJoinedPane) {
  JoinedRoom pane(kHostColumns, kHostRows);
  ASSERT_TRUE(pane.join());
  pane.host_output(kCornerMarks);
  std::optional<Rect> marks;
  EXPECT_TRUE(eventually(
      [&] {
        marks = marks_in(pane.journey().shot());
        return marks && marks->height > 200 && marks->width > 400;
      },
      kHangDeadline));
  pane.journey().shot("joined_scaled");
}

// The host fills the joined pane's history, then its pane is squeezed to one cell and given its
// size back: the joiner re-wraps all of it twice and shows the host's screen where it was.
TEST(LiveShareJoinedJourney, AHostSqueezedToOneCellAndBackShowsItsScreenAsBefore) {
  JoinedRoom pane(kHostColumns, kHostRows);
  ASSERT_TRUE(pane.join());
  for (int chunk = 0; chunk < 30; ++chunk) {
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += fmt::format("line {} of the host's history\r\n", chunk * 100 + i);
    pane.host_output(lines);
  }
  pane.host_output("\x1b[2J" + std::string(kCornerMarks));
  std::optional<Rect> before;
  ASSERT_TRUE(eventually(
      [&] {
        before = marks_in(pane.journey().shot());
        return before && before->height > 200 && before->width > 400;
      },
      kHangDeadline));
  pane.journey().shot("joined_before_squeeze");
  pane.host_resize(1, 1);
  // One cell fills the pane's height: the red of the cursor's row, where the marks stood before.
  EXPECT_TRUE(eventually([&] { return marks_in(pane.journey().shot()) != before; }, kHangDeadline));
  pane.host_resize(kHostColumns, kHostRows);
  std::optional<Rect> after;
  EXPECT_TRUE(eventually(
      [&] {
        after = marks_in(pane.journey().shot());
        return after && *after == *before;
      },
      kHangDeadline))
      << "marks at " << (after ? after->x : -1) << "," << (after ? after->y : -1) << " size "
      << (after ? after->width : -1) << "x" << (after ? after->height : -1) << ", before at " << before->x
      << "," << before->y;
  pane.journey().shot("joined_after_squeeze");
}

// Right after the join the host's program writes a long history in one piece: the joined pane
// shows the host's screen after it on the session it joined, with no second join.
TEST(LiveShareJoinedJourney, AHostBurstRightAfterTheJoinArrivesWithoutARejoin) {
  JoinedRoom pane(kHostColumns, kHostRows);
  ASSERT_TRUE(pane.join());
  std::string history;
  for (int i = 0; history.size() < 90 * 1024; ++i)
    history += fmt::format("line {} of the host's history\r\n", i);
  pane.host_output(history + "\x1b[2J" + std::string(kCornerMarks));
  EXPECT_TRUE(eventually(
      [&] {
        const auto marks = marks_in(pane.journey().shot());
        return marks && marks->height > 200 && marks->width > 400;
      },
      kHangDeadline));
  pane.journey().settled_shot();
  pane.journey().shot("joined_after_burst");
  EXPECT_EQ(pane.join_attempts(), 1u);
}

TEST(LiveShareJoinedJourney, WhenTheHostStopsSharingTheJoinedSessionEndsWithoutTryingAgain) {
  JoinedRoom pane(kHostColumns, kHostRows);
  ASSERT_TRUE(pane.join());
  pane.host_output("joined\r\n");
  const Shot joined = pane.journey().settled_shot();
  pane.stop_sharing();
  // The tab says the relay ended; by then a session that tried the room again would have asked
  // the broker to join a second time.
  EXPECT_TRUE(
      eventually([&] { return count_changed(joined, pane.journey().shot(), kTabBar) > 50; }, kHangDeadline));
  // Held still: a reconnect in between would have shown first and then ended.
  pane.journey().settled_shot([](const Shot&) { return kTabBar; });
  pane.journey().shot("joined_ended");
  EXPECT_EQ(pane.join_attempts(), 1u);
}

}  // namespace
}  // namespace velbrin::journeys
