// End to end on loopback against clients that try to crowd others out: many sources, each from
// its own 127.x address.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <thread>

#include "tests/support/broker_client.h"
#include "tests/support/heap_usage.h"
#include "tests/support/raw_tcp.h"

namespace velbrin::broker::testing {
namespace {

namespace control = relay::control;

WsClient::Options from(const std::string& source) {
  WsClient::Options options;
  options.source = source;
  return options;
}

using Steady = std::chrono::steady_clock;

// Whether the server closes the connection within the time-out (bytes it sends are skipped).
bool closed_within(RawTcp& client, std::chrono::milliseconds timeout) {
  const auto until = Steady::now() + timeout;
  std::string ignored;
  while (Steady::now() < until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now());
    if (client.read(ignored, std::max(left, 1ms)) == RawTcp::Read::Closed) return true;
  }
  return false;
}

TEST(BrokerHostile, OneSourceCannotHoldEverySlot) {
  RunningBroker broker([](BrokerConfig& c) {
    c.max_connections = 16;
    c.max_rooms = 8;
    c.max_connections_per_source = 6;
    c.unauthenticated_timeout_seconds = 60;
  });
  // Unauthenticated WebSockets from one source, as many as it can get.
  std::vector<std::unique_ptr<WsClient>> held;
  for (int i = 0; i < 16; ++i) {
    if (auto ws = WsClient::connect(broker.port(), from("127.0.6.1"))) held.push_back(std::move(ws));
  }
  EXPECT_EQ(held.size(), 6u);
  // Other sources still open rooms and join them.
  auto room = open_room(broker.port());
  EXPECT_TRUE(join_room(broker.port(), room, false, from("127.0.6.2")));
  // A slot given back is the source's to use again.
  held.pop_back();
  bool again = false;
  for (int i = 0; i < 100 && !again; ++i) {
    again = WsClient::connect(broker.port(), from("127.0.6.1")) != nullptr;
    if (!again) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(again);
}

TEST(BrokerHostile, IdleConnectionsBeforeTheUpgradeCount) {
  RunningBroker broker([](BrokerConfig& c) {
    c.max_connections = 4;
    c.max_rooms = 2;
    c.max_joiners_per_room = 2;
    c.max_connections_per_source = 2;
  });
  // Two sources each hold two connections that never send a byte; a third from the first source
  // is over its cap and closed at once.
  std::vector<std::unique_ptr<RawTcp>> idle;
  for (const char* source : {"127.0.7.1", "127.0.7.1", "127.0.7.2", "127.0.7.2"}) {
    idle.push_back(RawTcp::connect(broker.port(), source));
    ASSERT_TRUE(idle.back());
  }
  auto extra = RawTcp::connect(broker.port(), "127.0.7.1");
  ASSERT_TRUE(extra);
  EXPECT_TRUE(closed_within(*extra, 2s));
  for (auto& client : idle) EXPECT_FALSE(closed_within(*client, 100ms));
  // They hold every connection slot, so an upgrade from elsewhere is refused with 429.
  auto refused = RawTcp::connect(broker.port(), "127.0.7.3");
  ASSERT_TRUE(refused);
  ASSERT_TRUE(
      refused->send("GET /ws HTTP/1.1\r\nHost: broker\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"));
  std::string answer;
  while (answer.find("\r\n\r\n") == std::string::npos && refused->read(answer, 2s) == RawTcp::Read::Data) {
  }
  EXPECT_EQ(answer.rfind("HTTP/1.1 429", 0), 0u) << answer;
  // Once they are gone the slots serve upgrades again.
  idle.clear();
  bool admitted = false;
  for (int i = 0; i < 100 && !admitted; ++i) {
    admitted = WsClient::connect(broker.port(), from("127.0.7.3")) != nullptr;
    if (!admitted) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(admitted);
}

TEST(BrokerHostile, HttpConnectionDeadlineIsNotExtended) {
  RunningBroker broker([](BrokerConfig& c) { c.http_connection_timeout_seconds = 1; });
  const std::string request = "GET /healthz HTTP/1.1\r\nHost: broker\r\n\r\n";
  struct Case {
    const char* name;
    std::function<std::string(std::size_t step)> chunk;  // what the client sends every 250 ms
  };
  const std::vector<Case> cases = {
      {"keep-alive requests", [&](std::size_t) { return request; }},
      {"one header byte at a time", [&](std::size_t step) { return request.substr(step % 20, 1); }},
  };
  for (const auto& c : cases) {
    auto client = RawTcp::connect(broker.port());
    ASSERT_TRUE(client) << c.name;
    const auto started = Steady::now();
    std::string answers;
    bool closed = false;
    for (std::size_t step = 0; !closed && Steady::now() - started < 5s; ++step) {
      client->send(c.chunk(step));
      const auto until = Steady::now() + 250ms;
      while (!closed && Steady::now() < until) {
        closed = client->read(answers, 50ms) == RawTcp::Read::Closed;
      }
    }
    EXPECT_TRUE(closed) << c.name;
    EXPECT_LT(Steady::now() - started, 3s) << c.name;
    if (std::string(c.name) == "keep-alive requests") {
      std::size_t served = 0;
      for (auto at = answers.find("HTTP/1.1 204"); at != std::string::npos;
           at = answers.find("HTTP/1.1 204", at + 1)) {
        ++served;
      }
      EXPECT_GE(served, 2u) << "keep-alive is served until the deadline";
    }
  }
}

TEST(BrokerHostile, ProbesFromManySourcesLockNobodyOut) {
  RunningBroker broker([](BrokerConfig& c) { c.source_rate_state_capacity = 8; });
  auto room = open_room(broker.port());
  relay::JoinFields fields{relay::kShareProtocolVersion, room.sid, room.token};
  // One cheap probe per address fills the rate table, and more.
  for (int i = 1; i <= 12; ++i) {
    auto prober = WsClient::connect(broker.port(), from(fmt::format("127.0.3.{}", i)));
    ASSERT_TRUE(prober);
    prober->send_control(control::Probe{fields});
    EXPECT_TRUE(prober->expect<control::ProbeOk>().can_join) << i;
  }
  // A new source with the right token still gets in.
  auto joiner = join_room(broker.port(), room, false, from("127.0.4.1"));
  EXPECT_TRUE(joiner);
}

TEST(BrokerHostile, OneLargeFrameLeavesNoLargeBufferBehind) {
  constexpr int kRooms = 30;
  constexpr std::size_t kFrame = 500000;
  RunningBroker broker([](BrokerConfig& c) { c.open_rate = {120, 30}; });
  std::vector<OpenedRoom> rooms;
  for (int i = 0; i < kRooms; ++i) rooms.push_back(open_room(broker.port()));
  const std::uint64_t before = heap_bytes_in_use();
  for (auto& room : rooms) {
    ASSERT_TRUE(room.host->send_binary(
        sealed_frame(room.sid, relay::HostRole{}, 1, relay::route::SessionMetadata{}, kFrame)));
    // The pong comes after the frame was dispatched.
    room.host->send_control(control::Ping{});
    room.host->expect<control::Pong>();
  }
  const std::uint64_t after = heap_bytes_in_use();
  const std::uint64_t grown = after > before ? after - before : 0;
  // Kept large buffers would add about kRooms * kFrame.
  EXPECT_LT(grown, kRooms * kFrame / 4) << "heap grew by " << grown << " bytes";
  EXPECT_EQ(metric_value(broker.metrics_port(), "broker_buffered_relay_bytes"), 0u);
}

}  // namespace
}  // namespace velbrin::broker::testing
