// End to end on loopback against clients that try to crowd others out: many sources, each from
// its own 127.x address.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tests/support/broker_client.h"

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

}  // namespace
}  // namespace velbrin::broker::testing
