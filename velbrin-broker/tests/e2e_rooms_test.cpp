// End to end on loopback: rooms, joins, probes, rotations, resumes and the HTTP endpoints.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testing/eventually.h"
#include "tests/support/broker_client.h"

namespace velbrin::broker::testing {
namespace {

namespace control = relay::control;
using relay::ControlErrorCode;

// Throws when the message is another alternative, so a join that unexpectedly succeeds fails the
// test instead of yielding a made-up code. GoogleTest turns the exception into a failure only on
// the test's own thread. On a spawned thread it would end the process.
ControlErrorCode error_code(const relay::ControlWireV1& message) {
  const auto* error = std::get_if<control::Error>(&message);
  if (error == nullptr) throw std::runtime_error("not an error message");
  return error->code;
}

// The token is passed apart from the room so that a test can pair a real sid with a wrong,
// outdated or rotated token. Fields not set here keep their defaults.
relay::JoinFields join_fields(const OpenedRoom& room, const relay::ShareToken& token) {
  relay::JoinFields fields;
  fields.sid = room.sid;
  fields.token = token;
  return fields;
}

TEST(BrokerRooms, OpenJoinUpToTheCapAndPastIt) {
  StderrCapture events;
  RunningBroker broker([](BrokerConfig& c) { c.max_joiners_per_room = 2; });
  auto room = open_room(broker.port());
  auto first = join_room(broker.port(), room);
  ASSERT_TRUE(first);
  // The host hears of the joiner, then gets the presence list.
  auto joined = room.host->expect<control::ViewerJoined>();
  EXPECT_EQ(joined.client_id, first->client_id);
  auto presence = room.host->expect<control::PresenceChanged>();
  ASSERT_EQ(presence.clients.size(), 1u);
  EXPECT_EQ(presence.clients[0].phase, relay::ClientPhase::Bootstrapping);

  auto second = join_room(broker.port(), room);
  ASSERT_TRUE(second);
  auto third = WsClient::connect(broker.port());
  ASSERT_TRUE(third);
  // This join is sent by hand, so that the refusal itself can be read: two joiners already fill
  // the cap of 2.
  third->send_control(control::Join{join_fields(room, room.token)});
  EXPECT_EQ(error_code(third->read_control()), ControlErrorCode::RateLimited);
  // The refused connection stays open and may probe.
  third->send_control(control::Probe{join_fields(room, room.token)});
  auto probe = third->expect<control::ProbeOk>();
  EXPECT_FALSE(probe.can_join);

  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_rooms_open"), 1u);
  // Only accepted joiners count here. The third connection is still open, yet the gauge stays at
  // 2.
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_joiners_connected"), 2u);
  // The three attempts are the 2 successes plus the 1 rejection checked below. The probe sent by
  // the third client adds nothing.
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_join_attempt_total"), 3u);
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_join_success_total"), 2u);
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_join_reject_total{code=\"rate_limited\"}"), 1u);
  // One refused join shows up in two counters, the join rejections above and the protocol errors
  // here, under the same code.
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_protocol_error_total{code=\"rate_limited\"}"), 1u);
  EXPECT_TRUE(events.wait_for({"\"event\":\"host_room_opened\"", room.sid.to_text()}));
  EXPECT_TRUE(events.wait_for({"\"event\":\"join_accepted\"", first->client_id.to_text()}));
  EXPECT_TRUE(events.wait_for({"\"event\":\"join_rejected\"", "\"code\":\"rate_limited\""}));

  // A joiner that leaves: the host gets viewer_left and a presence list without it.
  second->ws->close();
  // The host has read nothing since the first presence list, so notices of the second join may be
  // queued ahead. Taking viewer_left first makes the list read next the one that follows the
  // departure, with 1 client rather than 2.
  auto left = room.host->expect<control::ViewerLeft>();
  EXPECT_EQ(left.client_id, second->client_id);
  auto after = room.host->expect<control::PresenceChanged>();
  EXPECT_EQ(after.clients.size(), 1u);
}

// Joiners of one room arriving together: the presence list one join sends to the others may be
// decided while another joiner's own join is under way, and must still reach it after its answer.
TEST(BrokerRooms, JoinersArrivingTogetherEachHearTheirAnswerFirst) {
  // The rate must let all these joins through. The same six sources return in each round, so each
  // sends 60 joins, and a rate refusal would arrive as an error and be counted below as a wrong
  // first answer.
  RunningBroker broker([](BrokerConfig& c) { c.join_rate = {600, 100}; });
  auto room = open_room(broker.port());
  // The host keeps reading what the joins send it; a read that times out closes the client, and
  // the broker would then refuse the joins as the host's, so it waits as long as the test runs.
  std::atomic<bool> draining{true};
  std::thread host_reader([&] {
    // The flag is looked at only between reads, so clearing it does not interrupt a read that is
    // already waiting. The loop also ends when the connection closes.
    while (draining && room.host->read(120s).kind != WsMessage::Kind::Closed) {
    }
  });
  // Whether two joins overlap depends on timing, so one round proves little. 60 rounds of 6
  // joiners give 360 chances for a presence list to overtake an answer.
  constexpr int kRounds = 60;
  constexpr int kJoiners = 6;
  int first_not_answer = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<WsClient>> clients;
    for (int i = 0; i < kJoiners; ++i) {
      // A source of its own each, so that the joins stay within the per-source rate.
      WsClient::Options options;
      options.source = "127.0.0." + std::to_string(10 + i);
      clients.push_back(WsClient::connect(broker.port(), options));
      ASSERT_TRUE(clients.back());
    }
    // Both counters are new in each round. A ready count carried over from the round before would
    // already stand at 6 and let the threads start without waiting for one another.
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> joiners;
    for (auto& client : clients) {
      // Each thread gets its own copy of the raw pointer. The vector keeps ownership and outlives
      // the threads, which are joined within the same round.
      joiners.emplace_back([&, c = client.get()] {
        // Each thread reports in and then spins until all six have done so, which makes the joins
        // leave as close together as possible.
        ++ready;
        while (ready < kJoiners) std::this_thread::yield();
        c->send_control(control::Join{join_fields(room, room.token)});
        // Only the first message is examined: a presence list that comes before the JoinOk counts
        // as wrong, and so does a refusal. The threads merely count, and the verdict is left to
        // the test's thread.
        if (!std::holds_alternative<control::JoinOk>(c->read_control())) ++wrong;
      });
    }
    for (auto& t : joiners) t.join();
    first_not_answer += wrong;
    for (auto& client : clients) client->close();
    // The room holds eight joiners: the next round starts once these have left.
    ASSERT_TRUE(testing_support::eventually(
        [&] { return metric_value(broker.metrics_port(), "broker_joiners_connected") == 0; }));
  }
  // One more joiner sends the host a message, which wakes its reader to stop.
  draining = false;
  // The flag has to be cleared before this join. Otherwise the host's reader could take the
  // resulting messages while the flag is still set, then start another read with nothing left to
  // wake it, and the join of that thread would wait for the timeout.
  auto last = WsClient::connect(broker.port());
  ASSERT_TRUE(last);
  last->send_control(control::Join{join_fields(room, room.token)});
  host_reader.join();
  EXPECT_EQ(first_not_answer, 0) << "of " << kRounds * kJoiners << " joins";
}

TEST(BrokerRooms, WrongAndRotatedTokens) {
  RunningBroker broker;
  auto room = open_room(broker.port());
  relay::ShareToken wrong;
  wrong.mutable_bytes().fill(7);
  auto client = WsClient::connect(broker.port());
  client->send_control(control::Join{join_fields(room, wrong)});
  // A token that was never issued gets invite_invalid, while the room's replaced token gets
  // token_revoked further down. The refusals leave the connection open, so one client makes all
  // three attempts.
  EXPECT_EQ(error_code(client->read_control()), ControlErrorCode::InviteInvalid);

  room.host->send_control(control::HostRotateInvite{relay::SessionFields{room.sid}});
  auto rotated = room.host->expect<control::HostRotateInviteOk>();
  EXPECT_NE(rotated.token, room.token);
  client->send_control(control::Join{join_fields(room, room.token)});
  EXPECT_EQ(error_code(client->read_control()), ControlErrorCode::TokenRevoked);
  client->send_control(control::Join{join_fields(room, rotated.token)});
  EXPECT_TRUE(std::holds_alternative<control::JoinOk>(client->read_control()));
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_invite_rotate_total"), 1u);
}

TEST(BrokerRooms, ViolationsEndTheConnection) {
  StderrCapture events;
  RunningBroker broker;
  // The message is kept as raw text because several cases are not valid control messages and could
  // not be built from the message types.
  struct Case {
    std::string text;
    ControlErrorCode code;
  };
  const std::vector<Case> cases = {
      {"{}", ControlErrorCode::InvalidMessage},
      {R"({"type":"ping"}{"type":"ping"})", ControlErrorCode::InvalidMessage},
      {std::string(65537, ' '), ControlErrorCode::InvalidMessage},
      {R"({"type":"host_open","protocol_version":8,"allow_input":false})",
       ControlErrorCode::ProtocolMismatch},
      {R"({"type":"error","code":"internal_error"})", ControlErrorCode::InvalidRole},
  };
  for (const auto& c : cases) {
    auto client = WsClient::connect(broker.port());
    ASSERT_TRUE(client);
    client->send_text(c.text);
    EXPECT_EQ(error_code(client->read_control()), c.code) << c.text.substr(0, 40);
    // The error has to arrive before the connection ends, so that the client learns the reason.
    // Refused joins differ: they leave the connection usable.
    EXPECT_EQ(client->read().kind, WsMessage::Kind::Closed);
  }
  EXPECT_TRUE(
      events.wait_for({"\"event\":\"protocol_violation_disconnect\"", "\"code\":\"invalid_message\""}));
  // Three of the five cases expect invalid_message: the empty object, the two values in one
  // message and the run of spaces.
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_protocol_error_total{code=\"invalid_message\"}"), 3u);
  // The host_open with the mismatched protocol version is refused before it counts as an open.
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_host_open_total"), 0u);
}

TEST(BrokerRooms, PingsAreAnswered) {
  RunningBroker broker;
  auto client = WsClient::connect(broker.port());
  client->send_control(control::Ping{});
  EXPECT_TRUE(std::holds_alternative<control::Pong>(client->read_control()));
  client->send_ping("abc");
  // The WebSocket ping above is answered by a pong frame, which is not a control message. A second
  // round trip on the same connection makes the client read past that frame, so its payload is
  // known when last_pong is checked.
  client->send_control(control::Ping{});
  client->read_control();
  EXPECT_EQ(client->last_pong(), "abc");
}

TEST(BrokerRooms, ResumeDisplacesAnAttachedHost) {
  StderrCapture events;
  RunningBroker broker;
  auto room = open_room(broker.port());
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  auto second_host = WsClient::connect(broker.port());
  relay::HostResumeFields resume;
  resume.sid = room.sid;
  resume.resume_token = room.resume_token;
  resume.last_terminal_seq = 0;
  second_host->send_control(control::HostResume{resume});
  auto ok = second_host->expect<control::HostResumeOk>();
  EXPECT_EQ(ok.sid, room.sid);
  // Being displaced looks like a lost connection to both sides: the old host and the joiner are
  // each told host_disconnected, although the old host never closed its socket.
  auto closed_host = room.host->expect<control::Closed>();
  EXPECT_EQ(closed_host.reason, relay::CloseReason::HostDisconnected);
  auto closed_joiner = joiner->ws->expect<control::Closed>();
  EXPECT_EQ(closed_joiner.reason, relay::CloseReason::HostDisconnected);
  EXPECT_TRUE(events.wait_for({"\"event\":\"host_resumed\""}));
  // The copy is taken once host_resumed has been seen, so a host_disconnected line logged before
  // it is in the copy too.
  const auto lines = events.lines();
  // The line count stands for "not found". With 6 lines, a disconnect at 3 and a resume at 4 pass
  // as 3 < 4, while a missing disconnect gives 6 < 4 and fails.
  std::size_t disconnected = lines.size();
  std::size_t resumed = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("\"event\":\"host_disconnected\"") != std::string::npos)
      disconnected = std::min(disconnected, i);
    if (lines[i].find("\"event\":\"host_resumed\"") != std::string::npos) resumed = std::min(resumed, i);
  }
  EXPECT_LT(disconnected, resumed);

  // A wrong resume token ends the connection with authentication_failed.
  auto intruder = WsClient::connect(broker.port());
  // The sid stays correct, so the token alone causes the refusal.
  resume.resume_token.mutable_bytes().fill(1);
  intruder->send_control(control::HostResume{resume});
  EXPECT_EQ(error_code(intruder->read_control()), ControlErrorCode::AuthenticationFailed);
}

TEST(BrokerRooms, HostDisconnectSuspendsAndResumeReopens) {
  StderrCapture events;
  RunningBroker broker;
  auto room = open_room(broker.port());
  auto joiner = join_room(broker.port(), room);
  ASSERT_TRUE(joiner);
  room.host->close();
  auto closed = joiner->ws->expect<control::Closed>();
  EXPECT_EQ(closed.reason, relay::CloseReason::HostDisconnected);
  EXPECT_TRUE(events.wait_for({"\"event\":\"host_disconnected\"", room.sid.to_text()}));
  // The room outlives its host's connection: it is still listed, now marked as suspended, and the
  // resume below can find it again.
  const auto traffic = http_get(broker.metrics_port(), "/traffic").body;
  EXPECT_NE(traffic.find("\"host_suspended\":true"), std::string::npos) << traffic;
  // Joining a suspended room is refused.
  auto late = WsClient::connect(broker.port());
  late->send_control(control::Join{join_fields(room, room.token)});
  // The token is still the right one. The refusal comes from the absent host, hence
  // host_unavailable and not an invite error.
  EXPECT_EQ(error_code(late->read_control()), ControlErrorCode::HostUnavailable);

  auto host = WsClient::connect(broker.port());
  relay::HostResumeFields resume;
  resume.sid = room.sid;
  resume.resume_token = room.resume_token;
  host->send_control(control::HostResume{resume});
  host->expect<control::HostResumeOk>();
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_host_resume_total"), 1u);
  host->send_control(control::HostClose{relay::SessionFields{room.sid}});
  // An explicit host_close ends the room with host_stopped, whereas the dropped connection above
  // only suspended it and told the joiner host_disconnected.
  EXPECT_EQ(host->expect<control::Closed>().reason, relay::CloseReason::HostStopped);
  EXPECT_TRUE(events.wait_for({"\"event\":\"room_closed\"", "\"reason\":\"host_stopped\""}));
}

TEST(BrokerRooms, AgentBridgeRoomsTakeOneJoiner) {
  RunningBroker broker;
  auto room = open_room(broker.port(), false, true);
  auto executor = join_room(broker.port(), room, true);
  ASSERT_TRUE(executor);
  auto second = WsClient::connect(broker.port());
  second->send_control(control::BridgeJoin{join_fields(room, room.token)});
  EXPECT_EQ(error_code(second->read_control()), ControlErrorCode::RateLimited);
  second->send_control(control::Join{join_fields(room, room.token)});
  // The room is full in both attempts, yet the codes differ: a bridge join is refused for the
  // occupied place, a plain join for its role.
  EXPECT_EQ(error_code(second->read_control()), ControlErrorCode::InvalidRole);
  // Its executor leaving closes the room.
  executor->ws->close();
  EXPECT_EQ(room.host->expect<control::Closed>().reason, relay::CloseReason::HostDisconnected);
}

TEST(BrokerHttp, HealthRoutingAndHandshakeRefusals) {
  RunningBroker broker;
  EXPECT_EQ(http_get(broker.port(), "/healthz").status, 204);
  EXPECT_EQ(http_get(broker.port(), "/healthz", "HEAD").status, 204);
  auto post = http_get(broker.port(), "/healthz", "POST");
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.header("Allow"), "GET, HEAD");
  // The two ports serve separate routes: the metrics page is unknown on the main port, and the
  // WebSocket path is unknown on the metrics port.
  EXPECT_EQ(http_get(broker.port(), "/metrics").status, 404);
  EXPECT_EQ(http_get(broker.port(), "/nope").status, 404);
  EXPECT_EQ(http_get(broker.metrics_port(), "/ws").status, 404);

  auto plain = http_get(broker.port(), "/ws");
  EXPECT_EQ(plain.status, 400);
  EXPECT_EQ(plain.body, "Connection header did not include 'upgrade'");
  EXPECT_EQ(plain.header("Content-Type"), "text/plain; charset=utf-8");
  // The version header and the closing blank line are left out, so that each request below can add
  // its own. "Upgrade" stands second in the Connection list and still has to be recognised.
  const std::string upgrade_head =
      "Host: x\r\nConnection: keep-alive, Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Key: "
      "dGhlIHNhbXBsZSBub25jZQ==\r\n";
  // Unlike Connection, the Upgrade value is not searched as a list: "websocket, h2c" is refused
  // although it contains the word. The reply names this header even though the key is malformed
  // too.
  auto h2c = http_request(broker.port(),
                          "GET /ws HTTP/1.1\r\nHost: x\r\nConnection: upgrade\r\nUpgrade: websocket, "
                          "h2c\r\nSec-WebSocket-Key: a\r\nSec-WebSocket-Version: 13\r\n\r\n");
  EXPECT_EQ(h2c.status, 400);
  EXPECT_EQ(h2c.body, "`Upgrade` header did not include 'websocket'");
  auto version8 =
      http_request(broker.port(), "GET /ws HTTP/1.1\r\n" + upgrade_head + "Sec-WebSocket-Version: 8\r\n\r\n");
  EXPECT_EQ(version8.status, 400);
  // These headers are complete and would pass over HTTP/1.1, so the 426 is due to the protocol
  // version in the request line.
  auto http10 = http_request(broker.port(),
                             "GET /ws HTTP/1.0\r\n" + upgrade_head + "Sec-WebSocket-Version: 13\r\n\r\n");
  EXPECT_EQ(http10.status, 426);
  auto accepted =
      http_request(broker.port(), "GET /ws HTTP/1.1\r\n" + upgrade_head +
                                      "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: a, b\r\n\r\n");
  EXPECT_EQ(accepted.status, 101);
  // The accept value is computed from the request's key as the WebSocket standard lays down, so a
  // fixed key gives a fixed answer.
  EXPECT_EQ(accepted.header("Sec-WebSocket-Accept"), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  // The client offered two subprotocols and the broker picks neither, so the header is absent from
  // the reply.
  EXPECT_EQ(accepted.header("Sec-WebSocket-Protocol"), "");

  auto traffic = http_get(broker.metrics_port(), "/traffic");
  EXPECT_EQ(traffic.header("Cache-Control"), "no-store");
  EXPECT_NE(traffic.body.find("\"active_sessions\":[]"), std::string::npos);
  auto metrics = http_get(broker.metrics_port(), "/metrics");
  EXPECT_EQ(metrics.header("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the body begins with this line.
  EXPECT_EQ(metrics.body.rfind("# TYPE broker_ws_connections_open gauge\n", 0), 0u);
}

TEST(BrokerHttp, ConnectionLimitRefusesWith429) {
  RunningBroker broker([](BrokerConfig& c) {
    c.max_connections = 2;
    c.max_rooms = 1;
    c.max_joiners_per_room = 1;
  });
  auto a = WsClient::connect(broker.port());
  auto b = WsClient::connect(broker.port());
  ASSERT_TRUE(a && b);
  // Neither open connection has opened or joined a room. Being connected is enough to use up the
  // limit of 2.
  EXPECT_EQ(WsClient::connect(broker.port()), nullptr);
  a->close();
  // The permit returns once the first connection's task has ended.
  std::unique_ptr<WsClient> c;
  const auto until = std::chrono::steady_clock::now() + 15s;
  // A refused attempt leaves the pointer null and is repeated every 10 ms. If the limit never
  // frees up, the loop stops at the deadline and the check below fails.
  while (!c && std::chrono::steady_clock::now() < until) {
    c = WsClient::connect(broker.port());
    if (!c) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(c);
}

TEST(BrokerHttp, ForwardedForIsTrustedOnlyWhenEnabled) {
  // Each pass starts a fresh broker, so the open made in the first pass does not use up the rate
  // of the second.
  for (const bool trusted : {false, true}) {
    StderrCapture events;
    RunningBroker broker([&](BrokerConfig& c) {
      c.trust_forwarded_for = trusted;
      c.open_rate = {1, 1};
    });
    // Two opens from "different" forwarded addresses: only a trusted header splits the sources.
    WsClient::Options first{{{"X-Forwarded-For", "203.0.113.7, 10.0.0.1"}}, 0};
    WsClient::Options second{{{"X-Forwarded-For", "203.0.113.8"}}, 0};
    auto a = WsClient::connect(broker.port(), first);
    a->send_control(control::HostOpen{});
    EXPECT_TRUE(std::holds_alternative<control::HostOpenOk>(a->read_control()));
    auto b = WsClient::connect(broker.port(), second);
    b->send_control(control::HostOpen{});
    const auto reply = b->read_control();
    // The expected result is the flag itself. Untrusted, both opens come from the loopback source
    // and the second exceeds the rate of that one source. Trusted, the headers give them separate
    // sources and both succeed.
    EXPECT_EQ(std::holds_alternative<control::HostOpenOk>(reply), trusted);
  }
}

}  // namespace
}  // namespace velbrin::broker::testing
