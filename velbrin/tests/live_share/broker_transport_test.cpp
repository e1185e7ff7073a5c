// The broker connection against a broker running in this process on a loopback port.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../support/broker_control.h"
#include "relay/sealed_frame.h"
#include "share_engine/broker_connection.h"
#include "tests/support/broker_client.h"

namespace velbrin::share_engine {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;
using testing_support::expect_control;
namespace control = relay::control;

std::string url_of(const RunningBroker& broker) { return fmt::format("ws://127.0.0.1:{}/ws", broker.port()); }

// Returns the next sealed frame and passes over control messages such as presence changes. Throws
// when no frame comes or one cannot be decoded, which fails the calling test.
relay::SealedEnvelope expect_frame(BrokerConnection& connection) {
  // One deadline covers the whole wait, so a run of skipped messages cannot stretch it beyond ten
  // seconds.
  const auto until = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    auto message = connection.wait_message(until);
    if (!message) throw std::runtime_error("no frame arrived");
    if (message->kind != BrokerMessage::Kind::Binary) continue;
    auto envelope = relay::decode_sealed_frame(message->data);
    if (!envelope) throw std::runtime_error("undecodable frame");
    return *envelope;
  }
}

relay::SealedPayload metadata_payload(std::string label) {
  return relay::SealedPayload(relay::payload::SessionMetadata{
      std::move(label), "caption", relay::SessionSummary{"/home/dev", "localhost"}});
}

// Opens a room, lets a joiner in, and sends two metadata frames through the broker, which the
// joiner has to open in the order they were sealed.
TEST(BrokerTransport, SealedMetadataReachesAJoinerNumberedPerKind) {
  RunningBroker broker;
  auto host = connect_broker_socket(url_of(broker), kBrokerConnectTimeout);
  ASSERT_TRUE(host) << host.error().message;
  control::HostOpen open;
  open.allow_input = true;
  ASSERT_TRUE(encode_share_control(*host, open));
  // The reply carries the room id and token that the join below needs.
  const auto opened = expect_control<control::HostOpenOk>(*host);

  auto joiner = connect_broker_socket(url_of(broker), kBrokerConnectTimeout);
  ASSERT_TRUE(joiner);
  control::Join join;
  join.sid = opened.sid;
  join.token = opened.token;
  ASSERT_TRUE(encode_share_control(*joiner, join));
  const auto joined = expect_control<control::JoinOk>(*joiner);
  // Waits until the host has heard of the joiner, so the frames are sent to a room that already
  // has someone to receive them.
  expect_control<control::PresenceChanged>(*host);

  // The key is made here and is not part of any control message sent to the broker; both ends of
  // the test use this one copy.
  const HostSealContext room{opened.sid, *relay::generate_room_key()};
  RouteSequenceTable table;
  for (const auto* label : {"first", "second"}) {
    auto sent =
        seal_host_payload(*host, table, room, relay::route::SessionMetadata{}, metadata_payload(label));
    ASSERT_TRUE(sent) << sent.error();
  }

  // Kept across both frames, so the second is checked against the number already received from the
  // first.
  relay::RouteSequenceMap received;
  for (const auto* label : {"first", "second"}) {
    const auto envelope = expect_frame(*joiner);
    auto payload = relay::open_sealed_envelope(room.room_key, opened.sid, relay::JoinerRole{joined.client_id},
                                               received, envelope);
    ASSERT_TRUE(payload) << payload.error().text();
    EXPECT_EQ(std::get<relay::payload::SessionMetadata>(*payload).label, label);
  }
  // Two frames of one kind were sealed, so that kind's counter stands at 2.
  EXPECT_EQ(table.at(0), 2u);
}

// A number is taken before sealing is tried and is not given back on failure, so the first good
// frame after one refusal carries 2.
TEST(BrokerTransport, FailedSealSpendsItsNumber) {
  RouteSequenceTable table;
  const auto key = *relay::generate_room_key();
  relay::ShareId sid;
  // A route that does not fit the payload is refused before anything is written.
  auto refused = seal_frame(table, key, sid, relay::HostRole{}, relay::route::TerminalOutput{1, 99},
                            relay::SealedPayload(relay::payload::TerminalOutput{1, {'a'}}));
  // The route says 99 where the payload says 1, and this mismatch is what makes sealing fail.
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("could not encrypt Live Share data: ")) << refused.error();
  auto sealed = seal_frame(table, key, sid, relay::HostRole{}, relay::route::TerminalOutput{1, 1},
                           relay::SealedPayload(relay::payload::TerminalOutput{1, {'a'}}));
  ASSERT_TRUE(sealed);
  EXPECT_EQ(relay::decode_sealed_frame(*sealed)->route.sequence, 2u);
}

TEST(BrokerTransport, ConnectFailuresAndALostBroker) {
  // Held in an optional so that the broker can be destroyed in the middle of the test while the
  // connection lives on.
  std::optional<RunningBroker> broker(std::in_place);
  const auto url = url_of(*broker);
  auto wakeup = std::make_shared<Wakeup>();
  auto connection = connect_broker_socket(url, kBrokerConnectTimeout, wakeup);
  ASSERT_TRUE(connection);
  broker.reset();
  // A shutting-down broker may say so before the connection ends.
  std::optional<BrokerMessage> ended;
  // Text messages are passed over until the end of the connection is reported. An empty result
  // means the wait timed out, which the assertion below catches.
  do ended = connection->wait_message(std::chrono::steady_clock::now() + 10s);
  while (ended && ended->kind == BrokerMessage::Kind::Text);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ended->kind == BrokerMessage::Kind::Closed || ended->kind == BrokerMessage::Kind::Failed);
  // Once the connection has ended, a write has to return an error instead of appearing to succeed.
  auto write = encode_share_control(*connection, control::Ping{});
  ASSERT_FALSE(write);
  EXPECT_TRUE(write.error().starts_with("Live Share broker write failed: ")) << write.error();

  // A port held without listening refuses connections, whatever other tests bind meanwhile.
  const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so the system picks a free one; getsockname then tells which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length);
  auto refused = connect_broker_socket(fmt::format("ws://127.0.0.1:{}/ws", ntohs(address.sin_port)),
                                       kBrokerConnectTimeout);
  ::close(held);
  ASSERT_FALSE(refused);
  // A refusal has to be told apart from a connect that ran out of time.
  EXPECT_FALSE(refused.error().timed_out);
  EXPECT_FALSE(refused.error().message.empty());
  EXPECT_FALSE(connect_broker_socket("https://127.0.0.1:1/ws", kBrokerConnectTimeout));
}

}  // namespace
}  // namespace velbrin::share_engine
