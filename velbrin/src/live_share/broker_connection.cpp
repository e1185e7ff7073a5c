/*
 * Turns a broker URL into a WebSocket connection, queues what arrives and seals what live share
 * sends. The socket's callback pushes each event into a shared inbox, from which the engine takes
 * it by polling or by waiting up to a deadline. Outgoing payloads are numbered, sealed and encoded
 * in one place and leave as binary frames, while control messages leave as text frames. Both go
 * through the same time-limited write, and its errors come back as text.
 */
#include "live_share/broker_connection.h"

#include <fmt/format.h>

#include "relay/sealed_frame.h"
#include "relay/url_parse.h"

namespace velbrin::live_share {
namespace {

expected<net::WebSocketEndpoint, std::string> endpoint_of(const std::string& url) {
  auto parsed = relay::url::parse_absolute_url(url);
  if (!parsed || !parsed->host || (parsed->scheme != "ws" && parsed->scheme != "wss"))
    return fail(std::string("the broker address is not a WebSocket URL"));
  net::WebSocketEndpoint endpoint;
  endpoint.tls = parsed->scheme == "wss";
  endpoint.host = *parsed->host;
  // The brackets of an IPv6 literal are URL syntax, not part of the address. The size check keeps
  // a bare `[]` from turning into an empty host.
  if (endpoint.host.size() > 2 && endpoint.host.front() == '[' && endpoint.host.back() == ']')
    endpoint.host = endpoint.host.substr(1, endpoint.host.size() - 2);
  endpoint.port = parsed->port.value_or(endpoint.tls ? "443" : "80");
  endpoint.target = parsed->path.empty() ? "/" : parsed->path;
  if (parsed->query) endpoint.target += "?" + *parsed->query;
  return endpoint;
}

}  // namespace

// Members are destroyed in reverse order, the client before this object's hold on the inbox. The
// callback has its own hold, so an event that comes late still finds a live inbox.
BrokerConnection::~BrokerConnection() = default;

std::optional<BrokerMessage> BrokerConnection::next_message() {
  std::lock_guard lock(inbox_->mutex);
  if (inbox_->messages.empty()) return std::nullopt;
  auto message = std::move(inbox_->messages.front());
  inbox_->messages.pop_front();
  return message;
}

// A message already queued is returned at once, even when the deadline has passed; none means only
// that nothing came in time. Passing one deadline to several calls bounds the whole exchange. A
// moved-from connection has no inbox and must not be read.
std::optional<BrokerMessage> BrokerConnection::wait_message(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(inbox_->mutex);
  inbox_->arrived.wait_until(lock, deadline, [&] { return !inbox_->messages.empty(); });
  if (inbox_->messages.empty()) return std::nullopt;
  auto message = std::move(inbox_->messages.front());
  inbox_->messages.pop_front();
  return message;
}

expected<BrokerConnection, BrokerConnectError> connect_broker_socket(const std::string& url,
                                                                     std::chrono::milliseconds timeout,
                                                                     SharedWakeup wakeup) {
  auto endpoint = endpoint_of(url);
  if (!endpoint) return fail(BrokerConnectError{false, endpoint.error()});
  auto inbox = std::make_shared<BrokerConnection::Inbox>();
  // Set before the callback exists, because the callback reads this field without taking the
  // mutex.
  inbox->wakeup = std::move(wakeup);
  auto deliver = [inbox](net::WebSocketEvent event) {
    {
      std::lock_guard lock(inbox->mutex);
      inbox->messages.push_back(std::move(event));
    }
    // Both signals come after the push and outside the lock: whoever wakes finds the message
    // queued and does not have to wait for this thread to let go of the mutex.
    inbox->arrived.notify_all();
    if (inbox->wakeup) inbox->wakeup->notify();
  };
  auto client = net::WebSocketClient::connect(*endpoint, std::move(deliver), timeout);
  if (!client) return fail(BrokerConnectError{client.error().timed_out, client.error().message});
  return BrokerConnection(std::move(inbox), std::move(*client));
}

expected<void, std::string> write_broker_frame(BrokerConnection& connection, net::WebSocketMessageKind kind,
                                               std::vector<std::uint8_t> bytes) {
  auto written = connection.socket().write(kind, std::move(bytes), kBrokerWriteTimeout);
  if (written) return {};
  if (written.error().timed_out) return fail(std::string("Live Share broker write timed out"));
  return fail(fmt::format("Live Share broker write failed: {}", written.error().message));
}

expected<void, std::string> encode_share_control(BrokerConnection& connection,
                                                 const relay::ControlWireV1& control) {
  auto text = relay::write_control_message(control);
  if (!text) return fail(std::string("could not encode Live Share control data"));
  return write_broker_frame(connection, net::WebSocketMessageKind::Text,
                            std::vector<std::uint8_t>(text->begin(), text->end()));
}

// Numbers, seals and encodes in that order, since the number is sealed into the envelope. The
// position of the route's alternative picks the counter, so each route kind counts on its own.
// Callers that batch frames must send those of one kind in the order they were sealed, or the
// numbers would go backwards at the broker.
expected<std::vector<std::uint8_t>, std::string> seal_frame(
    RouteSequenceTable& table, const relay::RoomKey& key, const relay::ShareId& sid,
    const relay::SenderRole& sender, const relay::RouteMetadata& route, const relay::SealedPayload& payload) {
  // The number is spent even when sealing fails: the broker only asks for increasing numbers.
  auto sequence = next_sealed_route_sequence(table, static_cast<std::uint8_t>(route.index()));
  if (!sequence) return fail(sequence.error());
  auto envelope = relay::seal_payload(key, sid, sender, *sequence, route, payload);
  if (!envelope) return fail(fmt::format("could not encrypt Live Share data: {}", envelope.error().text()));
  auto frame = relay::encode_sealed_frame(*envelope);
  if (!frame) return fail(fmt::format("could not encode Live Share data: {}", frame.error().text()));
  return std::move(*frame);
}

expected<void, std::string> seal_host_payload(BrokerConnection& connection, RouteSequenceTable& table,
                                              const HostSealContext& room, const relay::RouteMetadata& route,
                                              const relay::SealedPayload& payload) {
  auto frame = seal_frame(table, room.room_key, room.sid, relay::HostRole{}, route, payload);
  if (!frame) return fail(frame.error());
  return write_broker_frame(connection, net::WebSocketMessageKind::Binary, std::move(*frame));
}

expected<void, std::string> seal_joiner_payload(BrokerConnection& connection, RouteSequenceTable& table,
                                                const JoinerSealContext& joiner,
                                                const relay::RouteMetadata& route,
                                                const relay::SealedPayload& payload) {
  auto frame =
      seal_frame(table, joiner.room_key, joiner.sid, relay::JoinerRole{joiner.client_id}, route, payload);
  if (!frame) return fail(frame.error());
  return write_broker_frame(connection, net::WebSocketMessageKind::Binary, std::move(*frame));
}

}  // namespace velbrin::live_share
