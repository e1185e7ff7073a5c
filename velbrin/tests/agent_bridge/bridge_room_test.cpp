// Bridge rooms in-process against a loopback broker: the room handshakes, idle pings, replayed
// frames, and a call whose room is lost.

#include "bridge/engine/bridge_room.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <thread>

#include "bridge/engine/host_engine.h"
#include "relay/sealed_frame.h"
#include "tests/support/broker_client.h"

namespace velbrin::bridge {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;

std::string url_of(const RunningBroker& broker) { return fmt::format("ws://127.0.0.1:{}/ws", broker.port()); }

relay::BridgeCapabilitySet workspace_capabilities() {
  return {1,
          1,
          {{"workspace",
            relay::BridgeLocation::Workspace,
            "local workspace",
            {relay::BridgeOperation::Execute},
            5000}}};
}

relay::BridgeExecuteCommand echo_request(std::string id) {
  return {1, id, "run-" + id, "workspace", "", {"echo", "hi"}, 1000};
}

struct Room {
  HostBridge host;
  ExecutorBridge executor;
};

Room open_room(const RunningBroker& broker) {
  auto host = create_bridge_room(url_of(broker), true);
  EXPECT_TRUE(host) << host.error();
  auto executor = join_bridge_room(host->invite);
  EXPECT_TRUE(executor) << executor.error();
  return Room{std::move(*host), std::move(*executor)};
}

TEST(BridgeRoom, PlainBrokerAddressNeedsLoopbackPermission) {
  for (const auto& [url, loopback] :
       {std::pair{"ws://127.0.0.1:9/ws", false}, {"ws://192.0.2.1:9/ws", true}}) {
    auto room = create_bridge_room(url, loopback);
    ASSERT_FALSE(room);
    EXPECT_EQ(room.error(), "invalid Agent Bridge broker URL: broker URL violates the transport policy");
  }
}

TEST(BridgeRoom, JoinWithAWrongTokenIsRefusedByTheBroker) {
  RunningBroker broker;
  auto host = create_bridge_room(url_of(broker), true);
  ASSERT_TRUE(host) << host.error();
  relay::Invite forged = host->invite;
  forged.token.mutable_bytes()[0] ^= 0xff;
  auto joined = join_bridge_room(forged);
  ASSERT_FALSE(joined);
  EXPECT_EQ(joined.error(), "Agent Bridge join failed: InviteInvalid");
}

TEST(BridgeRoom, SilentEndpointPingsTheBrokerEveryHalfSecond) {
  RunningBroker broker;
  auto host = create_bridge_room(url_of(broker), true);
  ASSERT_TRUE(host) << host.error();
  // Nothing else happens in the room: the only message is the broker's answer to our idle ping.
  const auto start = Clock::now();
  auto message = read_broker_message(host->link, start + 2s);
  ASSERT_TRUE(message && *message);
  EXPECT_GE(Clock::now() - start, 450ms);
  auto control = relay::parse_control_message(
      std::string_view(reinterpret_cast<const char*>((*message)->data.data()), (*message)->data.size()));
  ASSERT_TRUE(control);
  EXPECT_TRUE(std::holds_alternative<relay::control::Pong>(*control));
}

// The broker already refuses a repeated sequence; the host checks again on its own, so a frame
// replayed by anyone on the path fails to open.
TEST(BridgeRoom, ReplayedFrameFailsToOpenAtTheHost) {
  RunningBroker broker;
  auto room = open_room(broker);
  auto frame = relay_link::seal_route_frame(room.executor.link.outbound, room.executor.room_key,
                                            room.executor.room_id, relay::JoinerRole{room.executor.client_id},
                                            relay::route::BridgeCapabilities{},
                                            relay::payload::BridgeCapabilities{workspace_capabilities()});
  ASSERT_TRUE(frame) << frame.error().detail;
  for (int copy = 0; copy < 2; ++copy)
    room.host.held.push_back(net::WebSocketEvent{net::WebSocketEvent::Kind::Binary, *frame, {}});

  auto first = next_host_bridge_event(room.host);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(std::holds_alternative<event::Capabilities>(*first));
  EXPECT_EQ(std::get<event::Capabilities>(*first).sender, room.executor.client_id);
  auto second = next_host_bridge_event(room.host);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "Agent Bridge encrypted data authentication failed");
}

TEST(BridgeRoom, AnnouncementFromTheExecutorBindsIt) {
  RunningBroker broker;
  auto room = open_room(broker);
  ASSERT_TRUE(seal_bridge_event(room.executor, relay::payload::BridgeCapabilities{workspace_capabilities()}));
  BridgeHostEngine engine(std::move(room.host));
  auto binding = await_bridge_executor(engine);
  ASSERT_TRUE(binding) << binding.error();
  EXPECT_EQ(binding->capabilities, workspace_capabilities());
  EXPECT_EQ(engine.bridge().joined_client, room.executor.client_id);
}

TEST(BridgeRoom, CallWhoseRoomIsLostHasAnUnknownOutcomeAndClosesTheBinding) {
  RunningBroker broker;
  auto room = open_room(broker);
  ASSERT_TRUE(seal_bridge_event(room.executor, relay::payload::BridgeCapabilities{workspace_capabilities()}));
  BridgeHostEngine engine(std::move(room.host));
  auto binding = await_bridge_executor(engine);
  ASSERT_TRUE(binding) << binding.error();

  // The executor receives the request but never answers; the broker then goes away.
  std::thread stopper([&] {
    auto request = next_executor_bridge_event(room.executor);
    EXPECT_TRUE(request && std::holds_alternative<event::ExecuteRequest>(*request));
    (void)broker.stop();
  });
  auto outcome = engine.run_bridge_request(*binding, echo_request("a"));
  stopper.join();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->run_id, "run-a");
  EXPECT_EQ(outcome->request_id, "a");
  EXPECT_TRUE(std::holds_alternative<relay::ExecuteOutcomeUnknown>(outcome->outcome));

  auto next = engine.run_bridge_request(*binding, echo_request("b"));
  ASSERT_FALSE(next);
  EXPECT_EQ(next.error(), "Agent Bridge request rejected: Agent Bridge room is closed");
}

TEST(BridgeRoom, HostCloseEndsTheExecutorsEventStream) {
  RunningBroker broker;
  auto room = open_room(broker);
  ASSERT_TRUE(close_bridge_room(room.host));
  auto event = next_executor_bridge_event(room.executor);
  ASSERT_TRUE(event) << event.error();
  ASSERT_TRUE(std::holds_alternative<event::Closed>(*event));
  EXPECT_EQ(std::get<event::Closed>(*event).text, "room closed: HostStopped");
}

}  // namespace
}  // namespace velbrin::bridge
