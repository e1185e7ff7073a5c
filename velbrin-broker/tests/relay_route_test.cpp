#include <gtest/gtest.h>

#include "broker/relay_plan.h"
#include "broker/rooms.h"
#include "tests/support/broker_client.h"

namespace velbrin::broker {
namespace {

namespace route = relay::route;
using Code = ControlErrorCode;
using relay::HostRole;
using relay::JoinerRole;

ShareId id_of(std::uint8_t first) {
  ShareId id;
  id.bytes.fill(0x20);
  id.bytes[0] = first;
  return id;
}

struct RelayFixture {
  BrokerState state;
  std::shared_ptr<RelayBudget> budget = std::make_shared<RelayBudget>();
  Instant now = Clock::now();
  ShareId sid = id_of(1);
  std::uint64_t host = 1;
  std::uint64_t host_seq = 0;

  explicit RelayFixture(RoomKind kind = RoomKind::LiveShare, std::uint64_t queue_frames = 512) {
    budget->limit = 1 << 30;
    state.max_connections = 100;
    state.max_rooms = 10;
    state.max_joiners_per_room = 8;
    state.data_queue_frames = queue_frames;
    state.data_queue_bytes = 1 << 20;
    state.attachment_max_bytes = 20971520;
    state.attachment_credit_chunks = 8;
    insert_connection(state, host, now);
    std::array<std::uint8_t, 32> token{};
    open_room(state, host, sid, sha256_digest(token), sha256_digest(token), true, kind, now);
  }

  ShareId join(std::uint64_t conn, std::uint8_t client) {
    insert_connection(state, conn, now);
    std::array<std::uint8_t, 32> token{};
    auto kind = state.rooms.at(sid).kind;
    EXPECT_TRUE(join_room(state, conn, sid, token, kind, id_of(client), now));
    return id_of(client);
  }

  RelayDecision send(std::uint64_t conn, const relay::SenderRole& sender, std::uint64_t seq,
                     const relay::RouteMetadata& metadata, std::size_t ciphertext = 32) {
    auto bytes = testing::sealed_frame(sid, sender, seq, metadata, ciphertext);
    auto envelope = relay::decode_sealed_route(bytes);
    EXPECT_TRUE(envelope);
    auto frame = reserve_relay_bytes(std::move(bytes), budget);
    return check_relay_route(state, conn, *envelope, frame, now);
  }
  RelayDecision host_frame(const relay::RouteMetadata& metadata, std::size_t ciphertext = 32) {
    return send(host, HostRole{}, ++host_seq, metadata, ciphertext);
  }
  Joiner& joiner(const ShareId& client) { return state.rooms.at(sid).joiners.at(client); }
};

TEST(BrokerRelayRoute, SequencesPerSenderAndKind) {
  RelayFixture f;
  EXPECT_TRUE(f.send(f.host, HostRole{}, 1, route::SessionMetadata{}));
  EXPECT_TRUE(f.send(f.host, HostRole{}, 2, route::SessionMetadata{}));
  EXPECT_TRUE(f.send(f.host, HostRole{}, 5, route::SessionMetadata{}));
  EXPECT_EQ(f.send(f.host, HostRole{}, 5, route::SessionMetadata{}).error().code, Code::InvalidSequence);
  EXPECT_TRUE(f.send(f.host, HostRole{}, 1, route::TerminalResize{1}));
  // Kinds of the other room kind are refused, and a refused frame records no sequence.
  EXPECT_EQ(f.send(f.host, HostRole{}, 1, route::BridgeExecuteRequest{id_of(3)}).error().code,
            Code::InvalidRole);
  EXPECT_EQ(f.send(f.host, HostRole{}, 1, route::BridgeExecuteRequest{id_of(3)}).error().code,
            Code::InvalidRole);
  // An unauthenticated connection may not send frames.
  insert_connection(f.state, 50, f.now);
  EXPECT_EQ(f.send(50, HostRole{}, 9, route::SessionMetadata{}).error().code, Code::InvalidRole);
}

TEST(BrokerRelayRoute, HeldFramesOverflowTheBootstrap) {
  RelayFixture f(RoomKind::LiveShare, 2);
  const auto a = f.join(10, 0x40);
  for (std::uint64_t seq = 1; seq <= 2; ++seq) {
    auto plan = f.host_frame(route::TerminalOutput{seq, 1});
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->deliveries.empty());
  }
  auto plan = f.host_frame(route::TerminalOutput{3, 1});
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->disconnects.size(), 1u);
  EXPECT_EQ(plan->disconnects[0], (std::pair<std::uint64_t, Code>{10, Code::BootstrapOverflow}));
  EXPECT_TRUE(std::holds_alternative<Failed>(f.joiner(a).bootstrap));
  // A gap in the host's terminal sequence is refused and does not move the room.
  EXPECT_EQ(f.host_frame(route::TerminalOutput{5, 1}).error().code, Code::InvalidSequence);
  EXPECT_EQ(f.state.rooms.at(f.sid).last_terminal_seq, 3u);
}

TEST(BrokerRelayRoute, AcknowledgementReleasesNewerFramesThenTheMarker) {
  RelayFixture f;
  for (std::uint64_t seq = 1; seq <= 7; ++seq) ASSERT_TRUE(f.host_frame(route::TerminalOutput{seq, 1}));
  const auto a = f.join(10, 0x40);
  for (std::uint64_t seq = 8; seq <= 12; ++seq) ASSERT_TRUE(f.host_frame(route::TerminalOutput{seq, 1}));
  const ShareId snap = id_of(0x66);
  ASSERT_TRUE(f.host_frame(route::SnapshotHeader{snap, a, 10, 2, 100}));
  ASSERT_TRUE(f.host_frame(route::SnapshotChunk{snap, a, 0, 60}));
  ASSERT_TRUE(f.host_frame(route::SnapshotChunk{snap, a, 1, 40}));
  ASSERT_TRUE(f.host_frame(route::SnapshotComplete{snap, a, 2}));
  auto plan = f.send(10, JoinerRole{a}, 1, route::SnapshotAck{snap, 10});
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->deliveries.size(), 4u);
  EXPECT_EQ(plan->deliveries[0].target, f.host);
  for (int i = 1; i <= 2; ++i) {
    auto released = relay::decode_sealed_frame(plan->deliveries[i].frame->bytes);
    EXPECT_EQ(std::get<route::TerminalOutput>(released->route.metadata).terminal_seq, 10u + i);
  }
  EXPECT_TRUE(plan->deliveries[3].marker);
  EXPECT_EQ(std::get<CaughtUp>(f.joiner(a).bootstrap).last_seq, 12u);
}

TEST(BrokerRelayRoute, SnapshotFailures) {
  RelayFixture f;
  const auto a = f.join(10, 0x40);
  const ShareId snap = id_of(0x66);
  ASSERT_TRUE(f.host_frame(route::SnapshotHeader{snap, a, 0, 2, 100}));
  ASSERT_TRUE(f.host_frame(route::SnapshotChunk{snap, a, 0, 60}));
  ASSERT_TRUE(f.host_frame(route::SnapshotChunk{snap, a, 1, 40}));
  auto third = f.host_frame(route::SnapshotChunk{snap, a, 2, 1});
  ASSERT_TRUE(third);
  EXPECT_EQ(third->disconnects[0].second, Code::SnapshotInvalid);
  EXPECT_EQ(third->replies[0], (std::pair<std::uint64_t, Code>{f.host, Code::SnapshotInvalid}));
  // For a joiner that is no longer buffering, or unknown, only the host hears of it.
  auto after = f.host_frame(route::SnapshotComplete{snap, a, 2});
  EXPECT_TRUE(after->disconnects.empty());
  EXPECT_EQ(after->replies[0].second, Code::SnapshotInvalid);
  auto unknown = f.host_frame(route::SnapshotComplete{snap, id_of(0x99), 2});
  EXPECT_EQ(unknown->replies[0].second, Code::UnknownRoom);
}

// Makes a joiner active so that it may take part in transfers.
ShareId active_joiner(RelayFixture& f, std::uint64_t conn, std::uint8_t client) {
  const auto id = f.join(conn, client);
  f.joiner(id).bootstrap = Active{0};
  return id;
}

TEST(BrokerRelayRoute, ZeroByteAttachmentCompletes) {
  RelayFixture f;
  const auto a = active_joiner(f, 10, 0x40);
  const JoinerRole me{a};
  const ShareId t = id_of(0x70);
  std::uint64_t seq = 0;
  auto offer = f.send(10, me, ++seq, route::AttachmentOffer{t, 0});
  ASSERT_TRUE(offer);
  ASSERT_EQ(offer->offered.size(), 1u);
  ASSERT_TRUE(f.host_frame(route::TransferCredit{t, a, 0, 0}));
  ASSERT_TRUE(f.send(10, me, ++seq, route::TransferFinish{t, a}));
  auto result = f.host_frame(route::TransferResult{t, a});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->completed.size(), 1u);
  EXPECT_EQ(result->completed[0].bytes, 0u);
  EXPECT_FALSE(f.joiner(a).transfer);
}

TEST(BrokerRelayRoute, TransferRulesAbortWithTheirCodes) {
  RelayFixture f;
  const auto a = active_joiner(f, 10, 0x40);
  const JoinerRole me{a};
  const ShareId t = id_of(0x70);
  std::uint64_t seq = 0;
  ASSERT_TRUE(f.send(10, me, ++seq, route::AttachmentOffer{t, 65537}));
  // A second offer while one is in flight.
  auto again = f.send(10, me, ++seq, route::AttachmentOffer{id_of(0x71), 1});
  EXPECT_EQ(again->replies[0], (std::pair<std::uint64_t, Code>{10, Code::AttachmentInFlight}));
  ASSERT_TRUE(f.host_frame(route::TransferCredit{t, a, 0, 2}));
  auto first = f.send(10, me, ++seq, route::TransferChunk{t, a, 0, 65536});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->deliveries[0].lane, Lane::Transfer);
  EXPECT_EQ(first->deliveries[0].on_full, OnFull::AbortAttachment);
  // The last chunk must carry exactly the rest.
  auto wrong = f.send(10, me, ++seq, route::TransferChunk{t, a, 1, 65536});
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->replies[0], (std::pair<std::uint64_t, Code>{10, Code::AttachmentProtocolError}));
  ASSERT_EQ(wrong->aborted.size(), 1u);
  EXPECT_EQ(wrong->aborted[0].reason, AttachmentAbortReason::InvalidChunk);

  // Credit beyond the room's window.
  const ShareId t2 = id_of(0x72);
  ASSERT_TRUE(f.send(10, me, ++seq, route::AttachmentOffer{t2, 20 * 65536}));
  auto credit = f.host_frame(route::TransferCredit{t2, a, 0, 9});
  EXPECT_EQ(credit->replies[0], (std::pair<std::uint64_t, Code>{f.host, Code::AttachmentWindowExceeded}));
  EXPECT_EQ(credit->aborted[0].reason, AttachmentAbortReason::WindowExceeded);

  // A finish before the receiver's closing credit.
  const ShareId t3 = id_of(0x73);
  ASSERT_TRUE(f.send(10, me, ++seq, route::AttachmentOffer{t3, 10}));
  ASSERT_TRUE(f.host_frame(route::TransferCredit{t3, a, 0, 1}));
  ASSERT_TRUE(f.send(10, me, ++seq, route::TransferChunk{t3, a, 0, 10}));
  auto early = f.send(10, me, ++seq, route::TransferFinish{t3, a});
  EXPECT_EQ(early->aborted[0].reason, AttachmentAbortReason::InvalidMetadata);
}

TEST(BrokerRelayRoute, FileFetchDeclinedAndInputRules) {
  RelayFixture f;
  const auto a = active_joiner(f, 10, 0x40);
  const JoinerRole me{a};
  const ShareId t = id_of(0x70);
  ASSERT_TRUE(f.send(10, me, 1, route::FileFetchRequest{t}));
  auto offer_in_flight = f.send(10, me, 1, route::AttachmentOffer{id_of(0x71), 5});
  EXPECT_EQ(offer_in_flight->replies[0].second, Code::AttachmentInFlight);
  auto declined = f.host_frame(route::FileFetchOffer{t, a, std::nullopt});
  ASSERT_TRUE(declined);
  EXPECT_TRUE(declined->offered.empty());
  EXPECT_EQ(declined->deliveries.size(), 1u);
  EXPECT_FALSE(f.joiner(a).transfer);
  // Input needs an active joiner; a still-buffering joiner is refused.
  const auto b = f.join(11, 0x41);
  EXPECT_EQ(f.send(11, JoinerRole{b}, 1, route::TerminalInput{1}).error().code, Code::InvalidRole);
  EXPECT_TRUE(f.send(10, me, 1, route::TerminalInput{1}));
}

// A host's cancel goes to the executor it names, as its requests do.
TEST(BrokerRelayRoute, ACancelGoesToTheNamedExecutorOnly) {
  RelayFixture f(RoomKind::AgentBridge);
  const auto executor = f.join(10, 0x40);
  auto sent = f.host_frame(route::BridgeCancelRequest{executor});
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->deliveries.size(), 1u);
  EXPECT_EQ(sent->deliveries[0].target, 10u);
  EXPECT_EQ(f.host_frame(route::BridgeCancelRequest{id_of(0x41)}).error().code, Code::UnknownRoom);
}

TEST(BrokerRelayRoute, OnlyAcceptedFramesRecordTheirSequence) {
  RelayFixture f;
  const auto b = f.join(11, 0x41);
  // Refused while still buffering: the same sequence is taken once the joiner is active.
  EXPECT_EQ(f.send(11, JoinerRole{b}, 1, route::TerminalInput{1}).error().code, Code::InvalidRole);
  f.joiner(b).bootstrap = Active{};
  EXPECT_TRUE(f.send(11, JoinerRole{b}, 1, route::TerminalInput{1}));
  EXPECT_EQ(f.send(11, JoinerRole{b}, 1, route::TerminalInput{1}).error().code, Code::InvalidSequence);
}

TEST(BrokerRelayRoute, LeavingJoinersTakeTheirSequencesAlong) {
  RelayFixture f;
  ASSERT_TRUE(f.host_frame(route::SessionMetadata{}));
  auto& sequences = f.state.rooms.at(f.sid).route_sequences;
  for (std::uint8_t round = 0; round < 20; ++round) {
    const std::uint64_t conn = 100 + round;
    const auto client = active_joiner(f, conn, static_cast<std::uint8_t>(0x40 + round));
    ASSERT_TRUE(f.send(conn, JoinerRole{client}, 1, route::TerminalInput{1}));
    EXPECT_EQ(sequences.size(), 2u);
    remove_connection(f.state, conn, CloseReason::HostDisconnected, f.now);
    EXPECT_EQ(sequences.size(), 1u) << "round " << int(round);
  }
}

}  // namespace
}  // namespace velbrin::broker
