// End to end on loopback: sealed frames both ways, joiner bootstrap, transfers with credit,
// slow consumers and the relay budget.

#include <gtest/gtest.h>

#include "tests/support/broker_client.h"

namespace velbrin::broker::testing {
namespace {

namespace control = relay::control;
namespace route = relay::route;
using relay::ControlErrorCode;
using relay::HostRole;
using relay::JoinerRole;

relay::SealedRoute route_of(const WsMessage& message) {
  if (message.kind != WsMessage::Kind::Binary) throw std::runtime_error("expected a sealed frame");
  auto envelope = relay::decode_sealed_frame(message.bytes);
  if (!envelope) throw std::runtime_error("undecodable frame");
  return envelope->route;
}

// The host sends the joiner a snapshot at the room's current sequence; the joiner's
// acknowledgement of it, not yet sent.
std::vector<std::uint8_t> snapshot_ack(OpenedRoom& room, JoinedClient& joiner, std::uint64_t snapshot_seq,
                                       std::uint64_t& host_seq, std::uint64_t& joiner_seq) {
  relay::ShareId snapshot_id;
  snapshot_id.bytes.fill(0x51);
  room.host->send_binary(
      sealed_frame(room.sid, HostRole{}, ++host_seq,
                   route::SnapshotHeader{snapshot_id, joiner.client_id, snapshot_seq, 2, 10}));
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq,
                                      route::SnapshotChunk{snapshot_id, joiner.client_id, 0, 10}));
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq,
                                      route::SnapshotComplete{snapshot_id, joiner.client_id, 1}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(joiner.ws->read_frame().kind, WsMessage::Kind::Binary);
  return sealed_frame(room.sid, JoinerRole{joiner.client_id}, ++joiner_seq,
                      route::SnapshotAck{snapshot_id, snapshot_seq});
}

// Brings a joiner from Buffering to Active.
void bootstrap(OpenedRoom& room, JoinedClient& joiner, std::uint64_t snapshot_seq, std::uint64_t& host_seq,
               std::uint64_t& joiner_seq) {
  joiner.ws->send_binary(snapshot_ack(room, joiner, snapshot_seq, host_seq, joiner_seq));
}

// The host's control messages overtake its frames, so the acknowledgement and the presence that
// marks the joiner active arrive in either order.
void await_ack_and_active(WsClient& host) {
  bool ack = false;
  bool active = false;
  while (!ack || !active) {
    auto message = host.read();
    if (message.kind == WsMessage::Kind::Binary) {
      ack = ack || route_of(message).kind == relay::SealedPayloadKind::SnapshotAck;
    } else if (message.kind == WsMessage::Kind::Text) {
      auto parsed = relay::parse_control_message(message.text);
      ASSERT_TRUE(parsed);
      if (auto* presence = std::get_if<control::PresenceChanged>(&*parsed)) {
        active = !presence->clients.empty() && presence->clients[0].phase == relay::ClientPhase::Active;
      }
    } else {
      FAIL() << "host connection ended";
    }
  }
}

TEST(BrokerRelay, BootstrapHoldsAndReleasesTheTerminalStream) {
  StderrCapture events;
  RunningBroker broker;
  auto room = open_room(broker.port(), true);
  std::uint64_t host_seq = 0;
  std::uint64_t joiner_seq = 0;
  std::uint64_t terminal = 0;
  auto output = [&] {
    ++terminal;
    room.host->send_binary(
        sealed_frame(room.sid, HostRole{}, ++host_seq, route::TerminalOutput{terminal, 5}));
  };
  output();  // before anyone joined
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  room.host->expect<control::PresenceChanged>();
  output();  // 2: held
  output();  // 3: held
  // Session metadata reaches a bootstrapping joiner at once.
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq, route::SessionMetadata{}));
  EXPECT_EQ(route_of(joiner->ws->read_frame()).kind, relay::SealedPayloadKind::SessionMetadata);
  bootstrap(room, *joiner, 2, host_seq, joiner_seq);
  // The ack reaches the host; the joiner gets only frame 3 and becomes active.
  auto released = route_of(joiner->ws->read_frame());
  EXPECT_EQ(std::get<route::TerminalOutput>(released.metadata).terminal_seq, 3u);
  await_ack_and_active(*room.host);
  EXPECT_TRUE(events.wait_for({"\"event\":\"bootstrap_completed\"", joiner->client_id.to_text()}));
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_bootstrap_total{result=\"success\"}"), 1u);

  // Live now: output goes straight through, input reaches the host.
  output();
  EXPECT_EQ(std::get<route::TerminalOutput>(route_of(joiner->ws->read_frame()).metadata).terminal_seq, 4u);
  joiner->ws->send_binary(
      sealed_frame(room.sid, JoinerRole{joiner->client_id}, ++joiner_seq, route::TerminalInput{3}));
  EXPECT_EQ(route_of(room.host->read_frame()).kind, relay::SealedPayloadKind::TerminalInput);
  // The count follows the hand-over to the host's writer, so the host may read the frame first.
  EXPECT_TRUE(
      wait_for_metric(broker.metrics_port(), "broker_frames_relayed_total{direction=\"joiner_to_host\"}", 2));

  // A stale route sequence ends the sender's connection.
  joiner->ws->send_binary(
      sealed_frame(room.sid, JoinerRole{joiner->client_id}, joiner_seq, route::TerminalInput{3}));
  EXPECT_EQ(joiner->ws->expect<control::Error>().code, ControlErrorCode::InvalidSequence);
}

// A joiner may send as soon as it has acknowledged its snapshot: a message that arrives in the same
// read as the acknowledgement finds it active.
TEST(BrokerRelay, AMessageRightBehindTheSnapshotAckFindsTheJoinerActive) {
  RunningBroker broker;
  auto room = open_room(broker.port(), true);
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  std::uint64_t host_seq = 0;
  std::uint64_t joiner_seq = 0;
  std::vector<std::vector<std::uint8_t>> together;
  together.push_back(snapshot_ack(room, *joiner, 0, host_seq, joiner_seq));
  together.push_back(
      sealed_frame(room.sid, JoinerRole{joiner->client_id}, ++joiner_seq, route::TerminalInput{3}));
  ASSERT_TRUE(joiner->ws->send_binary_together(together));
  ASSERT_TRUE(joiner->ws->send_control(control::Ping{}));
  // Answered (after the presence that marks it active), not refused.
  for (auto reply = joiner->ws->read_control(); !std::holds_alternative<control::Pong>(reply);
       reply = joiner->ws->read_control()) {
    ASSERT_FALSE(std::holds_alternative<control::Error>(reply))
        << static_cast<int>(std::get<control::Error>(reply).code);
  }
  EXPECT_EQ(route_of(room.host->read_frame()).kind, relay::SealedPayloadKind::SnapshotAck);
  EXPECT_EQ(route_of(room.host->read_frame()).kind, relay::SealedPayloadKind::TerminalInput);
}

TEST(BrokerRelay, InputDisabledAndBadSnapshots) {
  StderrCapture events;
  RunningBroker broker;
  auto room = open_room(broker.port(), false);
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  std::uint64_t host_seq = 0;
  std::uint64_t joiner_seq = 0;
  bootstrap(room, *joiner, 0, host_seq, joiner_seq);
  await_ack_and_active(*room.host);
  joiner->ws->send_binary(
      sealed_frame(room.sid, JoinerRole{joiner->client_id}, ++joiner_seq, route::TerminalInput{3}));
  EXPECT_EQ(joiner->ws->expect<control::Error>().code, ControlErrorCode::InputDisabled);

  // A snapshot header below the joiner's first sequence fails that joiner's bootstrap only.
  auto second = join_room(broker.port(), room);
  ASSERT_TRUE(second);
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq, route::TerminalOutput{1, 5}));
  EXPECT_EQ(route_of(joiner->ws->read_frame()).kind, relay::SealedPayloadKind::TerminalOutput);
  relay::ShareId snapshot_id;
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq,
                                      route::SnapshotHeader{snapshot_id, second->client_id, 5, 2, 10}));
  EXPECT_EQ(room.host->expect<control::Error>().code, ControlErrorCode::SnapshotInvalid);
  EXPECT_EQ(second->ws->expect<control::Error>().code, ControlErrorCode::SnapshotInvalid);
  EXPECT_TRUE(events.wait_for({"\"event\":\"bootstrap_failed\"", "\"reason\":\"invalid\""}));
  EXPECT_TRUE(
      wait_for_metric(broker.metrics_port(), "broker_protocol_error_total{code=\"snapshot_invalid\"}", 2));
}

TEST(BrokerRelay, AttachmentWithCreditCompletes) {
  StderrCapture events;
  RunningBroker broker;
  auto room = open_room(broker.port());
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  std::uint64_t host_seq = 0;
  std::uint64_t joiner_seq = 0;
  bootstrap(room, *joiner, 0, host_seq, joiner_seq);
  await_ack_and_active(*room.host);
  const JoinerRole me{joiner->client_id};
  relay::ShareId transfer_id;
  transfer_id.bytes.fill(0x77);
  const std::uint64_t size = 65537;
  joiner->ws->send_binary(
      sealed_frame(room.sid, me, ++joiner_seq, route::AttachmentOffer{transfer_id, size}));
  auto offer = route_of(room.host->read_frame());
  EXPECT_EQ(offer.kind, relay::SealedPayloadKind::AttachmentOffer);
  // The host grants two chunks, the joiner sends them, the host closes the window, then results.
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq,
                                      route::TransferCredit{transfer_id, joiner->client_id, 0, 2}));
  EXPECT_EQ(route_of(joiner->ws->read_frame()).kind, relay::SealedPayloadKind::TransferCredit);
  joiner->ws->send_binary(sealed_frame(room.sid, me, ++joiner_seq,
                                       route::TransferChunk{transfer_id, joiner->client_id, 0, 65536}, 256));
  joiner->ws->send_binary(sealed_frame(room.sid, me, ++joiner_seq,
                                       route::TransferChunk{transfer_id, joiner->client_id, 1, 1}, 256));
  EXPECT_EQ(route_of(room.host->read_frame()).kind, relay::SealedPayloadKind::TransferChunk);
  EXPECT_EQ(route_of(room.host->read_frame()).kind, relay::SealedPayloadKind::TransferChunk);
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq,
                                      route::TransferCredit{transfer_id, joiner->client_id, 2, 0}));
  joiner->ws->read_frame();
  joiner->ws->send_binary(
      sealed_frame(room.sid, me, ++joiner_seq, route::TransferFinish{transfer_id, joiner->client_id}));
  EXPECT_EQ(route_of(room.host->read_frame()).kind, relay::SealedPayloadKind::TransferFinish);
  room.host->send_binary(
      sealed_frame(room.sid, HostRole{}, ++host_seq, route::TransferResult{transfer_id, joiner->client_id}));
  EXPECT_EQ(route_of(joiner->ws->read_frame()).kind, relay::SealedPayloadKind::TransferResult);
  EXPECT_TRUE(events.wait_for({"\"event\":\"attachment_offered\"", "\"bytes\":65537"}));
  EXPECT_TRUE(events.wait_for({"\"event\":\"attachment_completed\"", "\"bytes\":65537"}));
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_attachment_result_total{ok=\"unknown\"}"), 1u);

  // A second attachment: a credit beyond the configured window aborts it.
  relay::ShareId second_id;
  second_id.bytes.fill(0x78);
  joiner->ws->send_binary(
      sealed_frame(room.sid, me, ++joiner_seq, route::AttachmentOffer{second_id, 20 * 65536}));
  room.host->read_frame();
  room.host->send_binary(sealed_frame(room.sid, HostRole{}, ++host_seq,
                                      route::TransferCredit{second_id, joiner->client_id, 0, 9}));
  EXPECT_EQ(room.host->expect<control::Error>().code, ControlErrorCode::AttachmentWindowExceeded);
  auto aborted = joiner->ws->expect<control::AttachmentAborted>();
  EXPECT_EQ(aborted.reason, relay::AttachmentAbortReason::WindowExceeded);
  // One transfer per joiner at a time; the joiner stays connected.
  joiner->ws->send_binary(sealed_frame(room.sid, me, ++joiner_seq, route::AttachmentOffer{second_id, 10}));
  joiner->ws->send_binary(sealed_frame(room.sid, me, ++joiner_seq, route::AttachmentOffer{transfer_id, 10}));
  EXPECT_EQ(joiner->ws->expect<control::Error>().code, ControlErrorCode::AttachmentInFlight);
  joiner->ws->send_control(control::Ping{});
  joiner->ws->expect<control::Pong>();
}

TEST(BrokerRelay, SlowJoinerIsCutOffOthersKeepReceiving) {
  StderrCapture events;
  RunningBroker broker([](BrokerConfig& c) {
    c.data_queue_bytes = 524288;
    c.data_queue_frames = 16;
    c.websocket_write_timeout_seconds = 2;
  });
  auto room = open_room(broker.port());
  auto fast = join_room(broker.port(), room);
  ASSERT_TRUE(fast);
  JoinedClient slow;
  slow.ws = WsClient::connect(broker.port(), WsClient::Options{{}, 4096});
  relay::JoinFields fields;
  fields.sid = room.sid;
  fields.token = room.token;
  slow.ws->send_control(control::Join{fields});
  ASSERT_TRUE(std::holds_alternative<control::JoinOk>(slow.ws->read_control()));
  // The slow joiner stops reading; session metadata of 64 KiB goes to both.
  std::uint64_t host_seq = 0;
  const auto frame_of = [&] {
    return sealed_frame(room.sid, HostRole{}, ++host_seq, route::SessionMetadata{}, 65000);
  };
  bool cut_off = false;
  for (int i = 0; i < 400 && !cut_off; ++i) {
    ASSERT_TRUE(room.host->send_binary(frame_of()));
    EXPECT_EQ(fast->ws->read_frame().kind, WsMessage::Kind::Binary);
    cut_off =
        metric_value(broker.metrics_port(),
                     "broker_backpressure_action_total{action=\"disconnect\",conn_role=\"joiner\"}") > 0;
  }
  EXPECT_TRUE(cut_off);
  EXPECT_TRUE(events.wait_for(
      {"\"event\":\"backpressure_action\"", "\"action\":\"disconnect\"", "\"conn_role\":\"joiner\""}));
  // The fast joiner still gets frames, and the relay budget drains back to zero.
  ASSERT_TRUE(room.host->send_binary(frame_of()));
  EXPECT_EQ(fast->ws->read_frame().kind, WsMessage::Kind::Binary);
  const auto until = std::chrono::steady_clock::now() + 15s;
  while (metric_value(broker.metrics_port(), "broker_buffered_relay_bytes") != 0 &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_buffered_relay_bytes"), 0u);
}

TEST(BrokerRelay, ExhaustedRelayBudgetClosesTheHostRoom) {
  StderrCapture events;
  RunningBroker broker([](BrokerConfig& c) {
    c.data_queue_bytes = 4194304;
    c.max_buffered_relay_bytes_total = 4194304;
  });
  auto room = open_room(broker.port());
  JoinedClient slow;
  slow.ws = WsClient::connect(broker.port(), WsClient::Options{{}, 4096});
  relay::JoinFields fields;
  fields.sid = room.sid;
  fields.token = room.token;
  slow.ws->send_control(control::Join{fields});
  ASSERT_TRUE(std::holds_alternative<control::JoinOk>(slow.ws->read_control()));
  std::uint64_t host_seq = 0;
  bool closed = false;
  for (int i = 0; i < 400 && !closed; ++i) {
    if (!room.host->send_binary(
            sealed_frame(room.sid, HostRole{}, ++host_seq, route::SessionMetadata{}, 65000)))
      break;
    closed =
        metric_value(broker.metrics_port(), "broker_room_close_total{reason=\"relay_backpressure\"}") > 0;
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(events.wait_for(
      {"\"event\":\"backpressure_action\"", "\"action\":\"close_room\"", "\"conn_role\":\"host\""}));
  EXPECT_EQ(room.host->expect<control::Closed>().reason, relay::CloseReason::RelayBackpressure);
}

namespace batching {

// A room whose joiners are all active; frames the host sends from now on reach every joiner.
struct LiveRoom {
  OpenedRoom room;
  std::vector<JoinedClient> joiners;
  std::uint64_t host_seq = 0;
  std::uint64_t terminal_seq = 0;
};

LiveRoom live_room(std::uint16_t port, const std::vector<int>& receive_buffers) {
  LiveRoom live;
  live.room = open_room(port);
  for (const int receive_buffer : receive_buffers) {
    auto joined = join_room(port, live.room, false, WsClient::Options{{}, receive_buffer});
    if (!joined) throw std::runtime_error("join refused");
    std::uint64_t joiner_seq = 0;
    bootstrap(live.room, *joined, 0, live.host_seq, joiner_seq);
    live.joiners.push_back(std::move(*joined));
  }
  for (;;) {
    const auto presence = live.room.host->expect<control::PresenceChanged>();
    std::size_t active = 0;
    for (const auto& client : presence.clients) active += client.phase == relay::ClientPhase::Active ? 1 : 0;
    if (active == receive_buffers.size()) return live;
  }
}

// Terminal output frames of varied sizes: 16 to `bytes` bytes of ciphertext.
std::vector<std::vector<std::uint8_t>> output_frames(LiveRoom& live, std::size_t count, std::size_t bytes) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t ciphertext = 16 + (i * 7919) % (bytes - 16);
    frames.push_back(sealed_frame(live.room.sid, HostRole{}, ++live.host_seq,
                                  route::TerminalOutput{++live.terminal_seq, 1}, ciphertext));
  }
  return frames;
}

// The frames, byte for byte and in order; anything else fails with the first difference.
void expect_frames(WsClient& joiner, const std::vector<std::vector<std::uint8_t>>& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto message = joiner.read_frame();
    ASSERT_EQ(message.kind, WsMessage::Kind::Binary) << "frame " << i;
    ASSERT_TRUE(message.bytes == frames[i]) << "frame " << i << " differs";
  }
}

std::uint64_t joiners_cut_off(const RunningBroker& broker) {
  return metric_value(broker.metrics_port(),
                      "broker_backpressure_action_total{action=\"disconnect\",conn_role=\"joiner\"}");
}

}  // namespace batching

// Every frame one host read brings reaches every joiner whole and in order.
TEST(BrokerRelay, FramesOfOneHostReadReachEveryJoinerInOrder) {
  RunningBroker broker;
  auto live = batching::live_room(broker.port(), {0, 0, 0});
  const auto frames = batching::output_frames(live, 150, 9000);
  ASSERT_TRUE(live.room.host->send_binary_together(frames));
  for (auto& joiner : live.joiners) batching::expect_frames(*joiner.ws, frames);
  EXPECT_TRUE(wait_for_metric(broker.metrics_port(),
                              "broker_frames_relayed_total{direction=\"host_to_joiner\"}",
                              3 * (frames.size() + 3)));
  EXPECT_EQ(batching::joiners_cut_off(broker), 0u);
}

// A joiner that stops reading has a batch stuck on its socket and more queued behind it; the
// others are served meanwhile, and once it reads it gets everything, in order.
TEST(BrokerRelay, AStalledJoinerCatchesUpInOrder) {
  RunningBroker broker;
  auto live = batching::live_room(broker.port(), {0, 4096});
  // About 3.7 MB: more than the socket buffers to the stalled joiner hold (some 2.8 MB here), less
  // than its queue may.
  std::vector<std::vector<std::uint8_t>> frames;
  for (int burst = 0; burst < 14; ++burst) {
    auto more = batching::output_frames(live, 32, 16384);
    ASSERT_TRUE(live.room.host->send_binary_together(more));
    batching::expect_frames(*live.joiners[0].ws, more);
    frames.insert(frames.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(wait_for_metric(broker.metrics_port(),
                              "broker_frames_relayed_total{direction=\"host_to_joiner\"}",
                              2 * (frames.size() + 3)));
  batching::expect_frames(*live.joiners[1].ws, frames);
  EXPECT_EQ(batching::joiners_cut_off(broker), 0u);
}

// A joiner that goes away while a batch to it is stuck on its socket leaves: its host hears of it,
// the other joiner keeps receiving, and every byte the batch held is given back to the budget.
TEST(BrokerRelay, AJoinerGoneMidBatchLeavesTheRestWhole) {
  RunningBroker broker;
  auto live = batching::live_room(broker.port(), {0, 4096});
  for (int burst = 0; burst < 14; ++burst) {
    auto frames = batching::output_frames(live, 32, 16384);
    ASSERT_TRUE(live.room.host->send_binary_together(frames));
    batching::expect_frames(*live.joiners[0].ws, frames);
  }
  live.joiners[1].ws->close();
  EXPECT_EQ(live.room.host->expect<control::ViewerLeft>().client_id, live.joiners[1].client_id);
  auto after = batching::output_frames(live, 8, 4096);
  ASSERT_TRUE(live.room.host->send_binary_together(after));
  batching::expect_frames(*live.joiners[0].ws, after);
  const auto until = std::chrono::steady_clock::now() + 15s;
  while (metric_value(broker.metrics_port(), "broker_buffered_relay_bytes") != 0 &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_buffered_relay_bytes"), 0u);
  EXPECT_EQ(batching::joiners_cut_off(broker), 0u);
}

}  // namespace
}  // namespace velbrin::broker::testing
