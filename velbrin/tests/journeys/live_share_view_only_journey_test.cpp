// A user joins a room whose host takes no typing: the broker refuses the first key they press,
// the tab then says the room is view only, nothing more they type is sent, and the session stays
// in the room instead of leaving and joining again. The test plays the broker.

#include <gtest/gtest.h>

#include "relay/invite.h"
#include "scripted_room.h"
#include "support/joined_room.h"
#include "support/screen_text.h"
#include "testing/eventually.h"

namespace velbrin::journeys {
namespace {

using namespace std::chrono_literals;
using testing_support::eventually;
namespace control = relay::control;

constexpr Rect kTabBar{297, 36, 600, 30};

// The next message the joiner sends, passing over its own keep-alive pings.
std::optional<share_engine::testing::ScriptedMessage> next_from_joiner(
    share_engine::testing::ScriptedPeer& peer) {
  for (;;) {
    auto message = peer.read(60s);
    if (!message || !message->text) return message;
    auto parsed = relay::parse_control_message(std::string(message->data.begin(), message->data.end()));
    if (!parsed || !std::holds_alternative<control::Ping>(*parsed)) return message;
  }
}

TEST(LiveShareViewOnlyJourney, ARefusedKeyShowsTheRoomIsViewOnlyAndNothingMoreIsSent) {
  Journey journey(loopback_journey_options());
  share_engine::testing::ScriptedRoom room;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(join_from_dialog(journey, relay::build_invite(room.invite).view()));
  auto peer = room.broker.accept(60s);
  room.admit(*peer);
  const Shot joined = journey.settled_shot();

  journey.type("a");
  const auto first = next_from_joiner(*peer);
  ASSERT_TRUE(first && !first->text) << "the first key did not reach the broker";
  peer->send_control(control::Error{{relay::ControlErrorCode::InputDisabled}});
  std::string tab;
  EXPECT_TRUE(comes_to_say(journey, kTabBar, {"view only"}, tab)) << tab;
  journey.shot("joined_view_only");

  journey.type("bcd");
  // The palette opens only once the keys before it have been handled by the window.
  EXPECT_TRUE(changes(journey, [&] { journey.chord({XK_Control_L, XK_Shift_L, XK_p}); }));
  journey.tap(XK_Escape);
  // Two round trips through the joiner's loop on the same connection: a key it had queued would
  // have been sent before the second answer, and a joiner that had left would answer none.
  for (int round = 0; round < 2; ++round) {
    peer->send_control(control::Ping{});
    const auto answer = next_from_joiner(*peer);
    ASSERT_TRUE(answer) << "the joiner left the room";
    ASSERT_TRUE(answer->text) << "a key was sent to a room without input";
    const auto parsed = relay::parse_control_message(std::string(answer->data.begin(), answer->data.end()));
    EXPECT_TRUE(parsed && std::holds_alternative<control::Pong>(*parsed));
  }
  EXPECT_GT(count_changed(joined, journey.shot(), kTabBar), 50);
}

}  // namespace
}  // namespace velbrin::journeys
