/*
 * Moves broker events from the socket's callback to a reader. The callback appends each event to a
 * mutex-guarded inbox, signals its condition variable and then the optional wakeup; next_message
 * and wait_message pop from the front, so events come out in the order they were delivered. The
 * connection and the callback share ownership of the inbox. Sealing does not touch the socket: it
 * numbers, encrypts and encodes a payload and returns the bytes.
 */
#include "relay_link/broker_socket.h"

#include "relay/sealed_frame.h"
#include "relay/url_parse.h"

namespace velbrin::relay_link {
namespace {

// Longest single sleep of wait_message when it has a keep_waiting callback to ask.
constexpr std::chrono::milliseconds kWaitSlice{20};

expected<net::WebSocketEndpoint, std::string> endpoint_of(const std::string& url) {
  auto parsed = relay::url::parse_absolute_url(url);
  if (!parsed || !parsed->host || (parsed->scheme != "ws" && parsed->scheme != "wss"))
    return fail(std::string("the broker address is not a WebSocket URL"));
  net::WebSocketEndpoint endpoint;
  endpoint.tls = parsed->scheme == "wss";
  endpoint.host = *parsed->host;
  // An IPv6 literal loses its URL brackets: "[::1]" becomes "::1". The size check keeps "[]" from
  // turning into an empty host.
  if (endpoint.host.size() > 2 && endpoint.host.front() == '[' && endpoint.host.back() == ']')
    endpoint.host = endpoint.host.substr(1, endpoint.host.size() - 2);
  endpoint.port = parsed->port.value_or(endpoint.tls ? "443" : "80");
  // The target needs at least "/", so an empty path with the query x=1 gives "/?x=1".
  endpoint.target = parsed->path.empty() ? "/" : parsed->path;
  if (parsed->query) endpoint.target += "?" + *parsed->query;
  return endpoint;
}

}  // namespace

BrokerConnection::~BrokerConnection() = default;

std::optional<BrokerMessage> BrokerConnection::next_message() {
  std::lock_guard lock(inbox_->mutex);
  if (inbox_->messages.empty()) return std::nullopt;
  auto message = std::move(inbox_->messages.front());
  inbox_->messages.pop_front();
  return message;
}

std::optional<BrokerMessage> BrokerConnection::wait_message(std::chrono::steady_clock::time_point deadline,
                                                            const KeepWaiting& keep_waiting) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    // Asked without the inbox mutex, so the callback does not hold up delivery. A refusal returns
    // nothing even when a message is already queued.
    if (keep_waiting && !keep_waiting()) return std::nullopt;
    const auto until = keep_waiting ? std::min(deadline, Clock::now() + kWaitSlice) : deadline;
    std::unique_lock lock(inbox_->mutex);
    // The predicate is tested before sleeping, so a queued message is returned even if the
    // deadline has passed.
    inbox_->arrived.wait_until(lock, until, [&] { return !inbox_->messages.empty(); });
    if (!inbox_->messages.empty()) {
      auto message = std::move(inbox_->messages.front());
      inbox_->messages.pop_front();
      return message;
    }
    if (Clock::now() >= deadline) return std::nullopt;
  }
}

expected<BrokerConnection, BrokerConnectError> connect_broker_socket(const std::string& url,
                                                                     std::chrono::milliseconds timeout,
                                                                     SharedWakeup wakeup,
                                                                     const KeepWaiting& keep_waiting) {
  auto endpoint = endpoint_of(url);
  if (!endpoint) return fail(BrokerConnectError{false, endpoint.error()});
  auto inbox = std::make_shared<BrokerConnection::Inbox>();
  inbox->wakeup = std::move(wakeup);
  // Captures the inbox and not the connection, so a BrokerConnection can be moved while events
  // arrive.
  auto deliver = [inbox](net::WebSocketEvent event) {
    {
      std::lock_guard lock(inbox->mutex);
      inbox->messages.push_back(std::move(event));
    }
    // Signalled after the push and outside the lock: a woken reader finds the message and need not
    // wait for this thread to release the mutex.
    inbox->arrived.notify_all();
    if (inbox->wakeup) inbox->wakeup->notify();
  };
  auto client = net::WebSocketClient::connect(*endpoint, std::move(deliver), timeout, keep_waiting);
  if (!client) return fail(BrokerConnectError{client.error().timed_out, client.error().message});
  return BrokerConnection(std::move(inbox), std::move(*client));
}

expected<std::vector<std::uint8_t>, SealFrameError> seal_route_frame(
    RouteSequenceTable& table, const relay::RoomKey& key, const relay::ShareId& sid,
    const relay::SenderRole& sender, const relay::RouteMetadata& route, const relay::SealedPayload& payload) {
  using Stage = SealFrameError::Stage;
  // The route's index selects the counter, so routes with different indexes can carry the same
  // number.
  auto sequence = next_sealed_route_sequence(table, static_cast<std::uint8_t>(route.index()));
  if (!sequence) return fail(SealFrameError{Stage::SequenceExhausted, sequence.error()});
  auto envelope = relay::seal_payload(key, sid, sender, *sequence, route, payload);
  if (!envelope) return fail(SealFrameError{Stage::Encrypt, envelope.error().text()});
  auto frame = relay::encode_sealed_frame(*envelope);
  if (!frame) return fail(SealFrameError{Stage::Encode, frame.error().text()});
  return std::move(*frame);
}

}  // namespace velbrin::relay_link
