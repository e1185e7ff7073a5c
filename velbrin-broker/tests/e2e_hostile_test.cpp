// End to end on loopback against clients that try to crowd others out: many sources, each from
// its own 127.x address.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tests/support/broker_client.h"
#include "tests/support/heap_usage.h"

namespace velbrin::broker::testing {
namespace {

namespace control = relay::control;

WsClient::Options from(const std::string& source) {
  WsClient::Options options;
  options.source = source;
  return options;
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
