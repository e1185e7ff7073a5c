// Saved invites in the secret store and the availability probe against a loopback broker.

#include <gtest/gtest.h>

#include "secrets/memory_secret_store.h"
#include "share_engine/saved_invites.h"
#include "tests/support/broker_client.h"

namespace velbrin::share_engine {
namespace {

using broker::testing::RunningBroker;

relay::Invite invite_for(std::uint16_t port, const relay::ShareId& sid, const relay::ShareToken& token) {
  auto broker = relay::parse_broker_url(fmt::format("ws://127.0.0.1:{}/ws", port), true);
  return *relay::new_invite(*broker, sid, token, *relay::generate_room_key(), "pair", true);
}

TEST(SavedInvites, KeptInTheSecretStoreUnderTheRoomId) {
  secrets::MemorySecretStore store;
  // No broker runs in this test; the port only has to give a URL that parses.
  const auto invite = invite_for(9, *relay::generate_share_id(), *relay::generate_share_token());
  const auto room_id = invite.sid.to_text();
  // Written under the key from saved_invite_user and read back under the spelled-out key, so a
  // change to the key format fails here instead of orphaning invites already stored.
  ASSERT_TRUE(store.set(saved_invite_user(room_id), relay::build_invite(invite).view()));
  auto stored = store.get("live-share-invite:" + room_id);
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ(relay::parse_invite(**stored, true), invite);
  auto read = read_saved_invite(store, room_id);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->view(), **stored);
  ASSERT_TRUE(forget_saved_invite(store, room_id));
  // Two layers: the outer value says that the store could be read, the inner one whether an entry
  // exists. After forgetting, the read still succeeds but holds nothing.
  EXPECT_FALSE(*read_saved_invite(store, room_id));
}

TEST(SavedInvites, ProbeAnswersFollowTheRoom) {
  RunningBroker broker;
  auto room = broker::testing::open_room(broker.port());
  // The same text is probed throughout, so each new answer comes from a change in the flag, the
  // room or the broker. Its room key is freshly generated and unknown to the host, yet the first
  // probe must say Available.
  const auto text = std::string(relay::build_invite(invite_for(broker.port(), room.sid, room.token)).view());
  // Padding around the invite, such as a pasted newline, must not matter.
  EXPECT_EQ(probe_saved_invite("  " + text + "\n", true), InviteProbeResult(probe_result::Available{}));
  EXPECT_EQ(probe_saved_invite(text, false),
            InviteProbeResult(probe_result::Unavailable{"Saved invite is invalid"}));

  const auto wrong_token =
      relay::build_invite(invite_for(broker.port(), room.sid, *relay::generate_share_token()));
  // Only Available is ruled out; the exact status for a wrong token is left open.
  EXPECT_FALSE(std::holds_alternative<probe_result::Available>(probe_saved_invite(wrong_token.view(), true)));

  room.host->send_control(relay::control::HostClose{{room.sid}});
  // Waiting for Closed keeps the next probe from racing the broker's handling of the close.
  room.host->expect<relay::control::Closed>();
  EXPECT_EQ(probe_saved_invite(text, true),
            InviteProbeResult(probe_result::Unavailable{"Room is no longer active"}));
  broker.stop();
  // An unreachable server proves nothing about the room, hence Uncertain and not Unavailable.
  EXPECT_EQ(probe_saved_invite(text, true),
            InviteProbeResult(probe_result::Uncertain{"Server could not be reached"}));
}

TEST(SavedInvites, JoinFailuresBecomeShortStatuses) {
  // The odd capitals show that matching ignores case, and the third message that a revoked invite
  // outranks a timeout.
  const std::vector<std::pair<std::string, InviteProbeResult>> cases = {
      {"Live Share protocol version mismatch",
       probe_result::Unavailable{"Live Share version is incompatible"}},
      {"Live Share HOST Disconnected", probe_result::Unavailable{"Room is no longer active"}},
      {"timed out after the invite was revoked", probe_result::Unavailable{"Invite was revoked or replaced"}},
      {"Live Share broker is unreachable: refused", probe_result::Uncertain{"Server could not be reached"}},
      {"Live Share did not finish connecting within 90 seconds. Check the server and try again.",
       probe_result::Uncertain{"Could not verify availability"}},
  };
  for (const auto& [message, status] : cases) EXPECT_EQ(saved_invite_status(message), status) << message;
  EXPECT_EQ(invite_status_text(relay::ControlErrorCode::RateLimited),
            InviteProbeResult(probe_result::Uncertain{"Status check was rate limited"}));
  EXPECT_EQ(invite_status_text(relay::ControlErrorCode::AuthenticationFailed),
            InviteProbeResult(probe_result::Uncertain{"Could not verify availability"}));
}

}  // namespace
}  // namespace velbrin::share_engine
