// A joiner's bootstrap against frames a test host seals itself, through a broker running in this
// process on a loopback port.

#include <gtest/gtest.h>

#include "../support/broker_control.h"
#include "relay/snapshot_codec.h"
#include "share_engine/broker_connection.h"
#include "share_engine/host_framing.h"
#include "share_engine/joiner_session.h"
#include "share_engine/snapshot_export.h"
#include "tests/support/broker_client.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;
using testing_support::expect_control;
namespace control = relay::control;
namespace payload = relay::payload;
namespace route = relay::route;

// A room with one joiner; the test plays the host.
struct Room {
  RunningBroker broker;
  std::optional<BrokerConnection> host;
  std::optional<BrokerConnection> joiner;
  HostSealContext sealing;
  JoinerSealContext joined;
  RouteSequenceTable table;

  Room() {
    const std::string url = fmt::format("ws://127.0.0.1:{}/ws", broker.port());
    host.emplace(std::move(*connect_broker_socket(url, kBrokerConnectTimeout)));
    control::HostOpen open;
    open.allow_input = true;
    (void)encode_share_control(*host, open);
    const auto opened = expect_control<control::HostOpenOk>(*host);
    joiner.emplace(std::move(*connect_broker_socket(url, kBrokerConnectTimeout)));
    control::Join join;
    join.sid = opened.sid;
    join.token = opened.token;
    (void)encode_share_control(*joiner, join);
    const auto accepted = expect_control<control::JoinOk>(*joiner);
    sealing = {opened.sid, *relay::generate_room_key()};
    joined = {opened.sid, accepted.client_id, sealing.room_key};
  }
  void send(const relay::RouteMetadata& where, relay::SealedPayload what) {
    ASSERT_TRUE(seal_host_payload(*host, table, sealing, where, what));
  }
  void send_metadata() {
    send(route::SessionMetadata{},
         payload::SessionMetadata{"project", "Shell", relay::SessionSummary{"/srv/project", "box"}});
  }
  // The whole snapshot of a terminal that shows "hello".
  void send_snapshot() {
    auto terminal = session::new_terminal(vt::make_locked_screen(20, 4));
    session::process_terminal_output(*terminal, "hello");
    auto encoded = relay::encode_terminal_snapshot(*capture_terminal_snapshot(*terminal));
    ASSERT_TRUE(encoded);
    session::HostRelayMessage event =
        session::TerminalSnapshotMessage{relay::Bytes(encoded->compressed.begin(), encoded->compressed.end()),
                                         encoded->descriptor, joined.client_id, 0};
    ASSERT_TRUE(send_host_relay_event(std::move(event), *host, sealing, table));
  }
};

TEST(JoinerBootstrap, TheHostDescribesItsSessionAndThenSendsOneWholeSnapshot) {
  Room room;
  room.send_metadata();
  room.send_metadata();  // the later one counts
  // Not for a bootstrap: passed over.
  room.send(route::TransferCredit{{}, room.joined.client_id, 0, 0}, payload::TransferCredit{});
  room.send_snapshot();
  auto bootstrap = bootstrap_joiner_terminal(*room.joiner, room.joined, nullptr);
  ASSERT_TRUE(bootstrap) << bootstrap.error();
  EXPECT_EQ(bootstrap->metadata.label, "project");
  EXPECT_EQ(bootstrap->metadata.folder, "/srv/project");
  const auto screen = bootstrap->terminal->screen();
  std::lock_guard lock(screen->mutex);
  EXPECT_EQ(screen->screen.cols, 20);
}

// The broker itself refuses snapshot frames out of order and holds output back until the
// joiner has acknowledged its snapshot; a snapshot without a description gets through it.
TEST(JoinerBootstrap, ASnapshotWithoutTheSessionsDescriptionIsRefused) {
  Room room;
  room.send_snapshot();
  auto bootstrap = bootstrap_joiner_terminal(*room.joiner, room.joined, nullptr);
  ASSERT_FALSE(bootstrap);
  EXPECT_EQ(bootstrap.error(), "Live Share session metadata was not received");
}

}  // namespace
}  // namespace velbrin::share_engine
