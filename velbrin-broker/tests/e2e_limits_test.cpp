// End to end on loopback: source rate limits, time-outs (shortened through the configuration)
// and the ordered shutdown.

#include <gtest/gtest.h>

#include "tests/support/broker_client.h"

namespace velbrin::broker::testing {
namespace {

namespace control = relay::control;
namespace route = relay::route;
using relay::ControlErrorCode;

// Throws on any other message, so an unexpected reply ends the test instead of being compared as
// if it carried a code.
ControlErrorCode error_code(const relay::ControlWireV1& message) {
  const auto* error = std::get_if<control::Error>(&message);
  if (error == nullptr) throw std::runtime_error("not an error message");
  return error->code;
}

TEST(BrokerLimits, OpenRateLimitTrips) {
  StderrCapture events;
  // Rooms a and b use up the allowance of two, so the third HostOpen, sent straight after them, is
  // the one refused.
  RunningBroker broker([](BrokerConfig& c) { c.open_rate = {2, 2}; });
  auto a = open_room(broker.port());
  auto b = open_room(broker.port());
  auto c = WsClient::connect(broker.port());
  c->send_control(control::HostOpen{});
  EXPECT_EQ(error_code(c->read_control()), ControlErrorCode::RateLimited);
  // The refused connection stays and stays unauthenticated.
  c->send_control(control::Ping{});
  EXPECT_TRUE(std::holds_alternative<control::Pong>(c->read_control()));
  EXPECT_TRUE(events.wait_for({"\"event\":\"rate_limit_triggered\"", "\"scope\":\"host_open\""}));
  // Exactly one hit: the two opens that were admitted do not count.
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_rate_limit_hit_total{scope=\"host_open\"}"), 1u);
}

TEST(BrokerLimits, FailedJoinsExhaustTheirAllowance) {
  StderrCapture events;
  RunningBroker broker([](BrokerConfig& c) { c.failed_join_rate = {2, 2}; });
  auto room = open_room(broker.port());
  auto client = WsClient::connect(broker.port());
  relay::JoinFields wrong;
  wrong.sid = room.sid;
  // The sid is that of the open room, so the join gets as far as a token that does not match.
  wrong.token.mutable_bytes().fill(9);
  for (int i = 0; i < 2; ++i) {
    client->send_control(control::Join{wrong});
    EXPECT_EQ(error_code(client->read_control()), ControlErrorCode::InviteInvalid);
  }
  relay::JoinFields right{relay::kShareProtocolVersion, room.sid, room.token};
  client->send_control(control::Join{right});
  // The correct token is refused as well: after two failures the allowance is spent, and having
  // the right token does not get round it.
  EXPECT_EQ(error_code(client->read_control()), ControlErrorCode::RateLimited);
  EXPECT_TRUE(events.wait_for({"\"event\":\"join_rejected\"", "\"code\":\"rate_limited\""}));
  // The two failed joins were answered with InviteInvalid and are not counted as hits; only the
  // third attempt is.
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_rate_limit_hit_total{scope=\"join\"}"), 1u);
}

TEST(BrokerLimits, UnauthenticatedConnectionTimesOut) {
  RunningBroker broker([](BrokerConfig& c) { c.unauthenticated_timeout_seconds = 1; });
  auto idle = WsClient::connect(broker.port());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(error_code(idle->read_control()), ControlErrorCode::AuthenticationFailed);
  // The clock starts after connect has returned, when the broker's one-second timer may already be
  // running, so slightly less than a second is accepted.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
  EXPECT_EQ(idle->read().kind, WsMessage::Kind::Closed);
  EXPECT_EQ(
      metric_value(broker.metrics_port(), "broker_protocol_error_total{code=\"authentication_failed\"}"), 1u);
  // A host that authenticated in time is never timed out.
  auto room = open_room(broker.port());
  // Waits half as long again as the one-second limit. Nothing may arrive in that time, and a
  // connection closed by the broker would read as Closed, not Failed.
  EXPECT_EQ(room.host->read(1500ms).kind, WsMessage::Kind::Failed);
}

TEST(BrokerLimits, StalledBootstrapIsEnded) {
  StderrCapture events;
  RunningBroker broker([](BrokerConfig& c) { c.bootstrap_timeout_seconds = 1; });
  auto room = open_room(broker.port());
  // The host never sends this joiner a snapshot, so its bootstrap cannot finish and runs into the
  // one-second limit.
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  EXPECT_EQ(joiner->ws->expect<control::Error>().code, ControlErrorCode::BootstrapTimeout);
  auto left = room.host->expect<control::ViewerLeft>();
  EXPECT_EQ(left.client_id, joiner->client_id);
  EXPECT_TRUE(events.wait_for({"\"event\":\"bootstrap_failed\"", "\"reason\":\"timeout\""}));
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_bootstrap_total{result=\"timeout\"}"), 1u);
}

TEST(BrokerLimits, IdleRoomIsClosed) {
  StderrCapture events;
  RunningBroker broker([](BrokerConfig& c) {
    c.room_idle_timeout_seconds = 1;
    c.bootstrap_timeout_seconds = 1;
  });
  auto room = open_room(broker.port());
  EXPECT_EQ(room.host->expect<control::Closed>().reason, relay::CloseReason::IdleTimeout);
  // Nobody joined and the host sent no frames, so the traffic totals in the closing event are
  // zero.
  EXPECT_TRUE(events.wait_for({"\"event\":\"room_closed\"", "\"reason\":\"idle_timeout\"",
                               "\"traffic\":{\"host_to_joiner\":{\"frames\":0,\"bytes\":0}"}));
}

TEST(BrokerLimits, StalledTransferIsAborted) {
  StderrCapture events;
  RunningBroker broker([](BrokerConfig& c) { c.attachment_idle_timeout_seconds = 1; });
  auto room = open_room(broker.port());
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  // Frames from one sender need rising route sequences, since a stale one ends its connection. The
  // host counts here; the joiner's frames below use 1 and 2 of its own.
  std::uint64_t host_seq = 0;
  relay::ShareId snapshot_id;
  // No terminal output has been sent, so the snapshot stands at sequence 0, and the
  // acknowledgement below names the same 0. Header, chunk and completion must share one snapshot
  // id and be addressed to this joiner.
  room.host->send_binary(sealed_frame(room.sid, relay::HostRole{}, ++host_seq,
                                      route::SnapshotHeader{snapshot_id, joiner->client_id, 0, 2, 1}));
  room.host->send_binary(sealed_frame(room.sid, relay::HostRole{}, ++host_seq,
                                      route::SnapshotChunk{snapshot_id, joiner->client_id, 0, 1}));
  room.host->send_binary(sealed_frame(room.sid, relay::HostRole{}, ++host_seq,
                                      route::SnapshotComplete{snapshot_id, joiner->client_id, 1}));
  // Header, chunk and completion have to reach the joiner before it acknowledges the snapshot.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(joiner->ws->read_frame().kind, WsMessage::Kind::Binary);
  const relay::JoinerRole me{joiner->client_id};
  joiner->ws->send_binary(sealed_frame(room.sid, me, 1, route::SnapshotAck{snapshot_id, 0}));
  // One presence change is for the join, the next for the joiner becoming active. Waiting for both
  // puts the fetch request after the bootstrap.
  room.host->expect<control::PresenceChanged>();
  room.host->expect<control::PresenceChanged>();
  relay::ShareId transfer_id;
  transfer_id.bytes.fill(3);
  // The host leaves this request unanswered, so the transfer makes no progress and reaches its
  // one-second idle limit.
  joiner->ws->send_binary(sealed_frame(room.sid, me, 2, route::FileFetchRequest{transfer_id}));
  auto aborted = joiner->ws->expect<control::AttachmentAborted>();
  EXPECT_EQ(aborted.reason, relay::AttachmentAbortReason::Timeout);
  // Both ends are told, and the id ties the abort to the request the joiner made.
  EXPECT_EQ(room.host->expect<control::AttachmentAborted>().transfer_id, transfer_id);
  EXPECT_TRUE(events.wait_for({"\"event\":\"attachment_aborted\"", "\"reason\":\"timeout\""}));
}

TEST(BrokerLimits, ShutdownClosesEveryRoomInOrder) {
  StderrCapture events;
  auto broker = std::make_unique<RunningBroker>();
  auto a = open_room(broker->port());
  auto b = open_room(broker->port());
  auto joiner = join_room(broker->port(), a);
  ASSERT_TRUE(joiner);
  // This connection belongs to no room, so below it is expected to see only the close of its
  // socket, without a Closed message first.
  auto idle = WsClient::connect(broker->port());
  idle->send_control(control::Ping{});
  idle->expect<control::Pong>();  // registered before the shutdown begins
  // The clients answer the broker's Close messages while it stops, as live clients do.
  std::thread stopper([&] {
    auto stopped = broker->stop();
    EXPECT_TRUE(stopped) << (stopped ? "" : stopped.error().text());
  });
  // Each room member must get the reason as a control message before its socket closes; the reads
  // below check that order for every client.
  EXPECT_EQ(a.host->expect<control::Closed>().reason, relay::CloseReason::BrokerShutdown);
  EXPECT_EQ(a.host->read().kind, WsMessage::Kind::Closed);
  EXPECT_EQ(b.host->expect<control::Closed>().reason, relay::CloseReason::BrokerShutdown);
  EXPECT_EQ(b.host->read().kind, WsMessage::Kind::Closed);
  EXPECT_EQ(joiner->ws->expect<control::Closed>().reason, relay::CloseReason::BrokerShutdown);
  EXPECT_EQ(joiner->ws->read().kind, WsMessage::Kind::Closed);
  EXPECT_EQ(idle->read().kind, WsMessage::Kind::Closed);
  // The events are read only after stop() has returned, when both rooms have been closed and
  // logged.
  stopper.join();
  std::vector<std::string> closed;
  for (const auto& line : events.lines()) {
    if (line.find("\"event\":\"room_closed\"") != std::string::npos) {
      EXPECT_NE(line.find("\"reason\":\"broker_shutdown\""), std::string::npos);
      // The key with its quotes and colon is 7 characters long, so the text starts right behind
      // it; 22 is the length of a sid in text form.
      closed.push_back(line.substr(line.find("\"sid\":\"") + 7, 22));
    }
  }
  ASSERT_EQ(closed.size(), 2u);
  // Rooms are expected to close in ascending order of their sid bytes, not in the order they were
  // opened. If b has the smaller sid, it must come first although a was opened earlier. With two
  // entries, checking the first is enough.
  const bool a_first = a.sid.bytes < b.sid.bytes;
  EXPECT_EQ(closed[0], (a_first ? a.sid : b.sid).to_text());
}

TEST(BrokerLimits, InvalidConfigurationStartsNothing) {
  StderrCapture events;
  // Port 0 lets the system pick a free port; the configuration then takes the real address from
  // the listener.
  auto listener = bind_broker_listener(*parse_socket_address("127.0.0.1:0"));
  ASSERT_TRUE(listener);
  BrokerConfig config = default_broker_config();
  config.listen = listener->address();
  config.public_ws_url = "ws://example.com/ws";
  // The source stays alive until the test ends, because dropping it would itself ask for a stop.
  auto [source, token] = make_broker_stop();
  // Runs on the test's own thread, so it has to return by itself with the error; a broker that did
  // start would hang here.
  auto result = serve_broker(std::move(*listener), config, token);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().io.kind, IoErrorKind::invalid_input);
  EXPECT_EQ(result.error().text().rfind("invalid broker configuration: ", 0), 0u);
  EXPECT_TRUE(events.lines().empty());
}

TEST(BrokerLimits, DroppingTheStopSourceStopsTheBroker) {
  auto listener = bind_broker_listener(*parse_socket_address("127.0.0.1:0"));
  ASSERT_TRUE(listener);
  BrokerConfig config = default_broker_config();
  config.listen = listener->address();
  config.public_ws_url = "ws://" + listener->address().to_text() + "/ws";
  auto stop = make_broker_stop();
  // Empty until serve_broker returns, which keeps "never returned" apart from "returned an error".
  std::optional<expected<void, BrokerServeError>> result;
  std::thread runner(
      [&, token = stop.second] { result = serve_broker(std::move(*listener), config, token); });
  { BrokerStopSource dropped = std::move(stop.first); }
  // Returns only if dropping the source ended the broker, whether the drop came before or after it
  // began serving. The join also keeps the listener, config and result alive while the thread uses
  // them by reference.
  runner.join();
  ASSERT_TRUE(result);
  // A stop by dropping the source counts as a normal end, not as a serve error.
  EXPECT_TRUE(*result);
}

}  // namespace
}  // namespace velbrin::broker::testing
