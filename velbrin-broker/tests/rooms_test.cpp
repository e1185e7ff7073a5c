#include <gtest/gtest.h>

#include "broker/rooms.h"

namespace velbrin::broker {
namespace {

using Code = ControlErrorCode;

ShareId id_of(std::uint8_t first) {
  ShareId id;
  id.bytes.fill(0x10);
  id.bytes[0] = first;
  return id;
}

std::array<std::uint8_t, 32> token_of(std::uint8_t value) {
  std::array<std::uint8_t, 32> token{};
  token.fill(value);
  return token;
}

struct Fixture {
  BrokerState state;
  Instant now = Clock::now();
  std::uint64_t next_conn = 1;

  Fixture() {
    state.max_connections = 100;
    state.max_rooms = 2;
    state.max_joiners_per_room = 2;
    state.data_queue_frames = 4;
    state.data_queue_bytes = 1000;
    state.attachment_max_bytes = 1000;
    state.attachment_credit_chunks = 8;
  }
  std::uint64_t connect() {
    const auto id = next_conn++;
    EXPECT_FALSE(insert_connection(state, id, now));
    return id;
  }
  std::uint64_t open(const ShareId& sid, RoomKind kind = RoomKind::LiveShare) {
    const auto conn = connect();
    EXPECT_FALSE(
        open_room(state, conn, sid, sha256_digest(token_of(1)), sha256_digest(token_of(2)), true, kind, now));
    return conn;
  }
};

TEST(BrokerRoomOps, JoinRefusalsInOrder) {
  Fixture f;
  const ShareId sid = id_of(1);
  const auto host = f.open(sid);
  EXPECT_EQ(join_room(f.state, host, sid, token_of(1), RoomKind::LiveShare, id_of(9), f.now).error(),
            Code::InvalidRole);
  const auto c = f.connect();
  EXPECT_EQ(join_room(f.state, c, id_of(2), token_of(1), RoomKind::LiveShare, id_of(9), f.now).error(),
            Code::UnknownRoom);
  EXPECT_EQ(join_room(f.state, c, sid, token_of(1), RoomKind::AgentBridge, id_of(9), f.now).error(),
            Code::InvalidRole);
  EXPECT_EQ(join_room(f.state, c, sid, token_of(3), RoomKind::LiveShare, id_of(9), f.now).error(),
            Code::InviteInvalid);
  ASSERT_FALSE(rotate_invite(f.state, host, sid, sha256_digest(token_of(4)), f.now));
  EXPECT_EQ(join_room(f.state, c, sid, token_of(1), RoomKind::LiveShare, id_of(9), f.now).error(),
            Code::TokenRevoked);
  EXPECT_EQ(rotate_invite(f.state, host, sid, sha256_digest(token_of(4)), f.now), Code::InternalError);
  auto a = join_room(f.state, c, sid, token_of(4), RoomKind::LiveShare, id_of(0x30), f.now);
  ASSERT_TRUE(a);
  const auto d = f.connect();
  EXPECT_EQ(join_room(f.state, d, sid, token_of(4), RoomKind::LiveShare, id_of(0x30), f.now).error(),
            Code::InternalError);
  auto b = join_room(f.state, d, sid, token_of(4), RoomKind::LiveShare, id_of(0x20), f.now);
  ASSERT_TRUE(b);
  // Host first, then joiners by client_id, not by join order.
  EXPECT_EQ(b->recipients, (std::vector<std::uint64_t>{host, d, c}));
  ASSERT_EQ(b->presence.size(), 2u);
  EXPECT_EQ(b->presence[0].client_id, id_of(0x20));
  const auto e = f.connect();
  EXPECT_EQ(join_room(f.state, e, sid, token_of(4), RoomKind::LiveShare, id_of(0x40), f.now).error(),
            Code::RateLimited);
  EXPECT_EQ(probe_room(f.state, e, sid, token_of(4)).value(), false);
}

TEST(BrokerRoomOps, OpenLimitsAndProbeOfBridgeRoom) {
  Fixture f;
  f.open(id_of(1));
  const auto bridge_host = f.open(id_of(2), RoomKind::AgentBridge);
  const auto c = f.connect();
  EXPECT_EQ(open_room(f.state, c, id_of(3), {}, {}, false, RoomKind::LiveShare, f.now), Code::RateLimited);
  EXPECT_EQ(open_room(f.state, bridge_host, id_of(3), {}, {}, false, RoomKind::LiveShare, f.now),
            Code::InvalidRole);
  EXPECT_EQ(probe_room(f.state, c, id_of(2), token_of(1)).error(), Code::InvalidRole);
  EXPECT_FALSE(f.state.rooms.at(id_of(2)).allow_input);
}

TEST(BrokerRoomOps, DeparturesSuspendResumeAndClose) {
  Fixture f;
  const ShareId sid = id_of(1);
  const auto host = f.open(sid);
  const auto joiner_conn = f.connect();
  ASSERT_TRUE(join_room(f.state, joiner_conn, sid, token_of(1), RoomKind::LiveShare, id_of(5), f.now));
  auto& joiner = f.state.rooms.at(sid).joiners.at(id_of(5));
  joiner.transfer = Transfer{10, f.now, f.now, id_of(7), 0, 0, 0, 0, true, TransferPhase::AwaitingOffer};

  auto suspended = remove_connection(f.state, host, CloseReason::HostDisconnected, f.now);
  ASSERT_TRUE(std::holds_alternative<HostSuspended>(suspended));
  const auto& s = std::get<HostSuspended>(suspended);
  EXPECT_EQ(s.removed_joiners, std::vector<std::uint64_t>{joiner_conn});
  ASSERT_EQ(s.aborted.size(), 1u);
  EXPECT_EQ(s.aborted[0].reason, AttachmentAbortReason::HostUnavailable);
  EXPECT_EQ(lookup_role(f.state, joiner_conn), RoleIndex::Unknown);
  EXPECT_TRUE(f.state.rooms.at(sid).joiners.empty());

  f.state.rooms.at(sid).last_terminal_seq = 5;
  const auto back = f.connect();
  EXPECT_EQ(resume_room(f.state, back, sid, token_of(9), 5, f.now).error(), Code::AuthenticationFailed);
  EXPECT_EQ(resume_room(f.state, back, sid, token_of(2), 4, f.now).error(), Code::InvalidSequence);
  auto resumed = resume_room(f.state, back, sid, token_of(2), 7, f.now);
  ASSERT_TRUE(resumed);
  EXPECT_FALSE(resumed->displacement);
  EXPECT_EQ(f.state.rooms.at(sid).last_terminal_seq, 7u);
  // The old host's late removal changes nothing.
  EXPECT_TRUE(std::holds_alternative<NothingChanged>(
      remove_connection(f.state, host, CloseReason::HostDisconnected, f.now)));

  auto closed = close_host_room(f.state, back, sid, CloseReason::HostStopped, f.now);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->reason, CloseReason::HostStopped);
  EXPECT_TRUE(f.state.rooms.empty());
  EXPECT_EQ(lookup_role(f.state, back), RoleIndex::Unknown);
}

TEST(BrokerRoomOps, BridgeRoomClosesWhenItsJoinerLeaves) {
  Fixture f;
  const ShareId sid = id_of(1);
  const auto host = f.open(sid, RoomKind::AgentBridge);
  const auto joiner = f.connect();
  ASSERT_TRUE(join_room(f.state, joiner, sid, token_of(1), RoomKind::AgentBridge, id_of(5), f.now));
  EXPECT_TRUE(f.state.rooms.at(sid).joiners.at(id_of(5)).is_active());
  auto outcome = remove_connection(f.state, joiner, CloseReason::RelayBackpressure, f.now);
  ASSERT_TRUE(std::holds_alternative<RoomClosed>(outcome));
  EXPECT_EQ(std::get<RoomClosed>(outcome).room.reason, CloseReason::HostDisconnected);
  EXPECT_EQ(std::get<RoomClosed>(outcome).room.host_conn_id, host);
}

TEST(BrokerRoomOps, ActivationNeedsCaughtUpAndTheRightConnection) {
  Fixture f;
  const ShareId sid = id_of(1);
  f.open(sid);
  const auto conn = f.connect();
  ASSERT_TRUE(join_room(f.state, conn, sid, token_of(1), RoomKind::LiveShare, id_of(5), f.now));
  EXPECT_FALSE(activate_joiner(f.state, conn, sid, id_of(5), f.now));  // still buffering
  f.state.rooms.at(sid).joiners.at(id_of(5)).bootstrap = CaughtUp{3};
  EXPECT_FALSE(activate_joiner(f.state, conn + 1, sid, id_of(5), f.now));
  auto broadcast = activate_joiner(f.state, conn, sid, id_of(5), f.now);
  ASSERT_TRUE(broadcast);
  EXPECT_EQ(broadcast->presence[0].phase, relay::ClientPhase::Active);
  EXPECT_EQ(std::get<Active>(f.state.rooms.at(sid).joiners.at(id_of(5)).bootstrap).last_seq, 3u);
}

TEST(BrokerRoomOps, CloseAllRoomsInSidOrder) {
  Fixture f;
  f.state.max_rooms = 3;
  f.open(id_of(9));
  f.open(id_of(1));
  f.open(id_of(5));
  auto closed = close_all_rooms(f.state, f.now);
  ASSERT_EQ(closed.size(), 3u);
  EXPECT_EQ(closed[0].sid, id_of(1));
  EXPECT_EQ(closed[1].sid, id_of(5));
  EXPECT_EQ(closed[2].sid, id_of(9));
  EXPECT_TRUE(f.state.connections.empty());
}

TEST(BrokerRoomOps, RegistrationRefusals) {
  Fixture f;
  f.state.max_connections = 1;
  EXPECT_FALSE(insert_connection(f.state, 1, f.now));
  EXPECT_EQ(insert_connection(f.state, 1, f.now), Code::InvalidMessage);
  EXPECT_EQ(insert_connection(f.state, 2, f.now), Code::RateLimited);
}

}  // namespace
}  // namespace velbrin::broker
