// A user joins a room whose host runs a larger terminal than the joined pane can hold: the whole
// host screen is scaled into the pane, and when the host stops sharing the joined session ends
// there and then instead of trying the room again. The test plays the host on a loopback broker.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "live_share/share_room.h"
#include "session/terminal.h"
#include "support/journey.h"
#include "testing/eventually.h"
#include "tests/support/broker_client.h"
#include "vt/shared_screen.h"

namespace velbrin::journeys {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;

constexpr std::uint16_t kHostColumns = 160, kHostRows = 50;
// The pane's area of the main window, below the tab bar and right of the sidebar.
constexpr Rect kPaneArea{297, 76, 930, 500};
constexpr Rect kTabBar{297, 36, 600, 30};
// The join dialog's invite field.
constexpr int kInviteX = 588, kInviteY = 258, kJoinX = 990, kJoinY = 258;
constexpr Rect kInviteField{214, 242, 746, 32};

// Red marks in the host's first row at its last columns and in its last row at its first ones.
constexpr std::string_view kCornerMarks =
    "\x1b[1;141H\x1b[41m                    \x1b[0m\x1b[50;1H\x1b[41m                    \x1b[0m";

bool reddish(const unsigned char* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; }

class JoinedPane {
 public:
  JoinedPane() : terminal_(session::new_terminal(vt::make_locked_screen(kHostColumns, kHostRows))) {}

  // Opens a room for the test's terminal and joins it from the window's join dialog.
  ::testing::AssertionResult join() {
    if (auto shown = journey_.shown(); !shown) return shown;
    auto url = relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", broker_.port()), true);
    auto share = live_share::create_share_room(
        {relay::payload::SessionMetadata{"", "", relay::SessionSummary{"/srv", "box"}},
         "wide host",
         "Terminal",
         *url,
         true,
         terminal_,
         std::make_shared<session::SessionWriter>([](std::string_view) {}),
         {},
         {},
         nullptr});
    if (!share) return ::testing::AssertionFailure() << share.error();
    share_ = std::move(*share);
    const auto invite = share_->sharing()->record.with([](live_share::SharingState& s) { return s.invite; });
    if (!changes([&] { journey_.chord({XK_Control_L, XK_Shift_L, XK_p}); }))
      return ::testing::AssertionFailure() << "no command palette";
    journey_.type("Join Live");
    if (!changes([&] { journey_.tap(XK_Return); })) return ::testing::AssertionFailure() << "no join dialog";
    // The palette's closing alone changes the window: the dialog is drawn once it holds still.
    const Shot dialog = journey_.settled_shot();
    journey_.click(kInviteX, kInviteY);
    journey_.type(relay::build_invite(**invite).view());
    if (!eventually([&] { return count_changed(dialog, journey_.shot(), kInviteField) > 500; }, 20s))
      return ::testing::AssertionFailure() << "the invite did not show in the dialog's field";
    journey_.settled_shot();
    journey_.click(kJoinX, kJoinY);
    if (!eventually(
            [&] {
              return broker::testing::metric_value(broker_.metrics_port(), "broker_join_success_total") == 1;
            },
            20s))
      return ::testing::AssertionFailure() << "the window did not join";
    return ::testing::AssertionSuccess();
  }

  // Runs `act` and waits until the window looks different.
  bool changes(const std::function<void()>& act) {
    const Shot before = journey_.settled_shot();
    act();
    return eventually(
        [&] {
          return count_changed(before, journey_.shot(), Rect{0, 0, 1230, 600}) > 1000;
        },
        20s);
  }

  void host_output(std::string_view bytes) { session::process_terminal_output(*terminal_, bytes); }
  void stop_sharing() { share_->stop_and_wait(); }
  std::uint64_t join_attempts() {
    return broker::testing::metric_value(broker_.metrics_port(), "broker_join_attempt_total");
  }
  Journey& journey() { return journey_; }

 private:
  broker::testing::RunningBroker broker_;
  // Invites naming a ws:// broker on this machine are refused unless the settings allow them.
  Journey journey_{
      JourneyOptions{.config_files = {{"config.toml", "[live_share]\nallow_insecure_loopback = true\n"}}}};
  std::shared_ptr<session::Terminal> terminal_;
  std::unique_ptr<live_share::ShareHandle> share_;
};

// Where the red marks are drawn in the pane; none when no mark is shown.
std::optional<Rect> marks_in(const Shot& shot) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    return x >= kPaneArea.x && x < kPaneArea.x + kPaneArea.width && y >= kPaneArea.y &&
           y < kPaneArea.y + kPaneArea.height && reddish(shot.at(x, y));
  });
}

TEST(LiveShareJoinedJourney, TheHostsWholeLargerScreenIsScaledIntoTheJoinedPane) {
  JoinedPane pane;
  ASSERT_TRUE(pane.join());
  pane.host_output(kCornerMarks);
  std::optional<Rect> marks;
  EXPECT_TRUE(eventually(
      [&] {
        marks = marks_in(pane.journey().shot());
        return marks && marks->height > 200 && marks->width > 400;
      },
      20s));
  pane.journey().shot("joined_scaled");
}

TEST(LiveShareJoinedJourney, WhenTheHostStopsSharingTheJoinedSessionEndsWithoutTryingAgain) {
  JoinedPane pane;
  ASSERT_TRUE(pane.join());
  pane.host_output("joined\r\n");
  const Shot joined = pane.journey().settled_shot();
  pane.stop_sharing();
  // The tab says the relay ended; by then a session that tried the room again would have asked
  // the broker to join a second time.
  EXPECT_TRUE(eventually([&] { return count_changed(joined, pane.journey().shot(), kTabBar) > 50; }, 20s));
  // Held still: a reconnect in between would have shown first and then ended.
  pane.journey().settled_shot([](const Shot&) { return kTabBar; });
  pane.journey().shot("joined_ended");
  EXPECT_EQ(pane.join_attempts(), 1u);
}

}  // namespace
}  // namespace velbrin::journeys
