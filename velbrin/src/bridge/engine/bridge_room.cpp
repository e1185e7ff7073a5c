#include "bridge/engine/bridge_room.h"

#include <fmt/format.h>

#include <algorithm>

#include "relay/control_codes.h"
#include "relay/sealed_frame.h"

namespace velbrin::bridge {
namespace {

using relay_link::BrokerMessage;
using Kind = net::WebSocketEvent::Kind;
namespace control = relay::control;
namespace payload = relay::payload;

expected<BridgeLink, std::string> connect_link(const std::string& url) {
  auto wakeup = std::make_shared<relay_link::Wakeup>();
  auto connection = relay_link::connect_broker_socket(url, kBridgeConnectTimeout, wakeup);
  if (!connection) {
    if (connection.error().timed_out) return fail(std::string("Agent Bridge Broker connection timed out"));
    return fail("Agent Bridge Broker connection failed: " + connection.error().message);
  }
  return BridgeLink{std::move(*connection), Clock::now() + kBridgeIdlePing, {}, {}, std::move(wakeup)};
}

expected<void, std::string> write_broker_message(BridgeLink& link, net::WebSocketMessageKind kind,
                                                 std::vector<std::uint8_t> bytes) {
  // Bounded although the peer is the broker: a stalled broker must not hang the bridge forever.
  auto written = link.connection.socket().write(kind, std::move(bytes), kBridgeConnectTimeout);
  if (written) return {};
  return fail("Agent Bridge Broker write failed: " +
              (written.error().timed_out ? std::string("timed out") : written.error().message));
}

std::optional<relay::ControlWireV1> control_of(const BrokerMessage& message) {
  auto parsed = relay::parse_control_message(
      std::string_view(reinterpret_cast<const char*>(message.data.data()), message.data.size()));
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

std::string closed_text(relay::CloseReason reason) {
  return fmt::format("room closed: {}", relay::display_name(reason));
}

template <class T>
const T* as(const relay::ControlWireV1& control) {
  return std::get_if<T>(&control);
}

expected<void, std::string> answer_ping(BridgeLink& link) {
  return send_broker_control(link, control::Pong{});
}

// Reads and opens one message for an endpoint; none for messages the readers skip.
expected<std::optional<BridgeEvent>, std::string> event_of(BridgeLink& link, const relay::ShareId& room_id,
                                                           const relay::RoomKey& key,
                                                           const relay::SenderRole& self,
                                                           const BrokerMessage& message) {
  if (message.kind == Kind::Closed) return BridgeEvent{event::Closed{"Broker disconnected"}};
  if (message.kind == Kind::Text) {
    auto control = control_of(message);
    if (!control) return fail(std::string("Agent Bridge Broker sent invalid control data"));
    if (auto* closed = as<control::Closed>(*control)) {
      if (closed->sid == room_id) return BridgeEvent{event::Closed{closed_text(closed->reason)}};
    } else if (auto* left = as<control::ViewerLeft>(*control)) {
      if (left->sid == room_id && std::holds_alternative<relay::HostRole>(self))
        return BridgeEvent{event::ClientLeft{left->client_id}};
    } else if (auto* error = as<control::Error>(*control)) {
      return fail(fmt::format("Agent Bridge Broker error: {}", relay::display_name(error->code)));
    } else if (as<control::Ping>(*control)) {
      if (auto sent = answer_ping(link); !sent) return fail(sent.error());
    }
    return std::nullopt;
  }
  auto envelope = relay::decode_sealed_frame(message.data);
  if (!envelope) return fail(std::string("Agent Bridge received invalid encrypted data"));
  auto opened = relay::open_sealed_envelope(key, room_id, self, link.inbound, *envelope);
  if (!opened) return fail(std::string("Agent Bridge encrypted data authentication failed"));
  const auto* sender = std::get_if<relay::JoinerRole>(&envelope->route.sender);
  const bool host = std::holds_alternative<relay::HostRole>(self);
  if (host && sender) {
    if (auto* p = std::get_if<payload::BridgeCapabilities>(&*opened))
      return BridgeEvent{event::Capabilities{std::move(*p->set), sender->client_id}};
    if (auto* p = std::get_if<payload::BridgeExecutionEvent>(&*opened))
      return BridgeEvent{event::ExecutionEvent{std::move(*p->event), sender->client_id}};
    if (auto* p = std::get_if<payload::BridgeExecutionReport>(&*opened))
      return BridgeEvent{event::FileResult{std::move(*p->event), sender->client_id}};
  }
  if (host) return fail(std::string("Agent Bridge Host received an unexpected payload"));
  if (auto* p = std::get_if<payload::BridgeExecuteRequest>(&*opened))
    return BridgeEvent{event::ExecuteRequest{std::move(*p->command)}};
  if (auto* p = std::get_if<payload::BridgeFileRequest>(&*opened))
    return BridgeEvent{event::FileRequest{std::move(*p->request)}};
  if (auto* p = std::get_if<payload::BridgeCancelRequest>(&*opened))
    return BridgeEvent{event::CancelRequest{std::move(p->call)}};
  return fail(std::string("Agent Bridge Executor received an unexpected payload"));
}

expected<std::optional<BridgeEvent>, std::string> next_host_event(HostBridge& bridge,
                                                                  std::optional<Clock::time_point> until) {
  for (;;) {
    std::optional<BrokerMessage> message;
    if (!bridge.held.empty()) {
      message = std::move(bridge.held.front());
      bridge.held.pop_front();
    } else {
      auto read = read_broker_message(bridge.link, until);
      if (!read) return fail(read.error());
      if (!*read) return std::nullopt;
      message = std::move(**read);
    }
    auto event = event_of(bridge.link, bridge.room_id, bridge.room_key, relay::HostRole{}, *message);
    if (!event) return fail(event.error());
    if (*event) return event;
  }
}

expected<std::optional<BridgeEvent>, std::string> next_executor_event(
    ExecutorBridge& bridge, std::optional<Clock::time_point> until) {
  if (!bridge.held.empty()) {
    BridgeEvent held = std::move(bridge.held.front());
    bridge.held.pop_front();
    return held;
  }
  for (;;) {
    auto read = read_broker_message(bridge.link, until);
    if (!read) return fail(read.error());
    if (!*read) return std::nullopt;
    auto event =
        event_of(bridge.link, bridge.room_id, bridge.room_key, relay::JoinerRole{bridge.client_id}, **read);
    if (!event) return fail(event.error());
    if (*event) return event;
  }
}

expected<std::vector<std::uint8_t>, std::string> seal(relay_link::RouteSequenceTable& table,
                                                      const relay::RoomKey& key, const relay::ShareId& sid,
                                                      const relay::SenderRole& sender,
                                                      const relay::RouteMetadata& route,
                                                      const relay::SealedPayload& sealed,
                                                      std::string_view what) {
  auto frame = relay_link::seal_route_frame(table, key, sid, sender, route, sealed);
  if (frame) return std::move(*frame);
  switch (frame.error().stage) {
    case relay_link::SealFrameError::Stage::SequenceExhausted:
      return fail(std::string("Agent Bridge route sequence exhausted"));
    case relay_link::SealFrameError::Stage::Encrypt:
      return fail(fmt::format("could not encrypt Agent Bridge {}", what));
    case relay_link::SealFrameError::Stage::Encode:
      break;
  }
  return fail(fmt::format("could not encode Agent Bridge {}", what));
}

expected<BrokerMessage, std::string> read_next_message(BridgeLink& link) {
  auto read = read_broker_message(link);
  if (!read) return fail(read.error());
  return std::move(**read);
}

// Whether the broker closed this room before the connection went; read until the connection's end.
bool said_room_closed(HostBridge& bridge) {
  const auto until = Clock::now() + kBridgeConnectTimeout;
  for (;;) {
    auto read = read_broker_message(bridge.link, until);
    if (!read || !*read) return false;
    const BrokerMessage& message = **read;
    if (message.kind == Kind::Closed) return true;
    if (message.kind != Kind::Text) continue;
    auto control = control_of(message);
    if (!control) continue;
    if (auto* closed = as<control::Closed>(*control); closed && closed->sid == bridge.room_id) return true;
  }
}

}  // namespace

expected<std::optional<BrokerMessage>, std::string> read_broker_message(
    BridgeLink& link, std::optional<Clock::time_point> until) {
  for (;;) {
    const auto wake = until ? std::min(*until, link.idle_deadline) : link.idle_deadline;
    if (auto message = link.connection.wait_message(wake)) {
      link.idle_deadline = Clock::now() + kBridgeIdlePing;
      if (message->kind == Kind::Failed) {
        if (message->end_of_stream) return fail(std::string("Agent Bridge Broker closed the socket"));
        return fail("Agent Bridge Broker read failed: " + message->error);
      }
      return message;
    }
    if (Clock::now() >= link.idle_deadline) {
      if (auto sent = send_broker_control(link, control::Ping{}); !sent) return fail(sent.error());
      link.idle_deadline = Clock::now() + kBridgeIdlePing;
    }
    if (until && Clock::now() >= *until) return std::nullopt;
  }
}

void wait_for_link(const BridgeLink& link) { link.wakeup->wait_until(link.idle_deadline); }

expected<void, std::string> send_broker_control(BridgeLink& link, const relay::ControlWireV1& message) {
  auto text = relay::write_control_message(message);
  if (!text) return fail(std::string("could not encode Agent Bridge control"));
  return write_broker_message(link, net::WebSocketMessageKind::Text,
                              std::vector<std::uint8_t>(text->begin(), text->end()));
}

expected<HostBridge, std::string> create_bridge_room(const std::string& broker_url, bool allow_loopback) {
  auto url = relay::parse_broker_url(broker_url, allow_loopback);
  if (!url) return fail("invalid Agent Bridge broker URL: " + url.error().text());
  auto link = connect_link(url->text);
  if (!link) return fail(link.error());
  if (auto sent = send_broker_control(*link, control::BridgeOpen{{kBridgeProtocolVersion}}); !sent)
    return fail(sent.error());
  auto answer = read_next_message(*link);
  if (!answer) return fail(answer.error());
  if (answer->kind != Kind::Text)
    return fail(std::string("Agent Bridge Broker sent an unexpected room response"));
  auto control = control_of(*answer);
  if (!control) return fail(std::string("Agent Bridge Broker sent invalid control data"));
  if (auto* error = as<control::Error>(*control))
    return fail(fmt::format("Agent Bridge room creation failed: {}", relay::display_name(error->code)));
  auto* opened = as<control::HostOpenOk>(*control);
  if (!opened) return fail(std::string("Agent Bridge Broker sent an unexpected room response"));
  // Nothing resumes a bridge room: the resume token is dropped (and wiped) with the message.
  auto key = relay::generate_room_key();
  if (!key) return fail(std::string("could not generate Bridge room key"));
  auto invite = relay::new_invite(*url, opened->sid, opened->token, *key, std::nullopt, allow_loopback);
  if (!invite) return fail("could not build Agent Bridge invite: " + invite.error().text());
  return HostBridge{std::move(*link), {}, opened->sid, std::move(*key), std::nullopt, std::move(*invite)};
}

expected<ExecutorBridge, std::string> join_bridge_room(const relay::Invite& invite) {
  auto link = connect_link(invite.broker.text);
  if (!link) return fail(link.error());
  if (auto sent =
          send_broker_control(*link, control::BridgeJoin{{kBridgeProtocolVersion, invite.sid, invite.token}});
      !sent)
    return fail(sent.error());
  auto answer = read_next_message(*link);
  if (!answer) return fail(answer.error());
  if (answer->kind != Kind::Text)
    return fail(std::string("Agent Bridge Broker sent an unexpected join response"));
  auto control = control_of(*answer);
  if (!control) return fail(std::string("Agent Bridge Broker sent invalid control data"));
  if (auto* error = as<control::Error>(*control))
    return fail(fmt::format("Agent Bridge join failed: {}", relay::display_name(error->code)));
  auto* joined = as<control::JoinOk>(*control);
  if (!joined || joined->sid != invite.sid)
    return fail(std::string("Agent Bridge Broker sent an unexpected join response"));
  const relay::ShareId client_id = joined->client_id;

  // The broker relays to a joiner only once it is listed as active.
  for (;;) {
    auto message = read_next_message(*link);
    if (!message) return fail(message.error());
    if (message->kind == Kind::Closed) return fail(std::string("Agent Bridge Broker closed during join"));
    if (message->kind != Kind::Text) continue;
    auto next = control_of(*message);
    if (!next) return fail(std::string("Agent Bridge Broker sent invalid control data"));
    if (auto* presence = as<control::PresenceChanged>(*next)) {
      const bool active =
          presence->sid == invite.sid && std::ranges::any_of(presence->clients, [&](const auto& client) {
            return client.client_id == client_id && client.phase == relay::ClientPhase::Active;
          });
      if (active) break;
    } else if (as<control::Ping>(*next)) {
      if (auto sent = answer_ping(*link); !sent) return fail(sent.error());
    } else if (auto* error = as<control::Error>(*next)) {
      return fail(fmt::format("Agent Bridge join failed: {}", relay::display_name(error->code)));
    }
  }
  return ExecutorBridge{std::move(*link), invite.sid, client_id, invite.room_key};
}

expected<void, std::string> seal_bridge_request(HostBridge& bridge, const relay::SealedPayload& sealed) {
  const relay::ShareId recipient = bridge.joined_client.value_or(relay::ShareId{});
  relay::RouteMetadata route;
  if (std::holds_alternative<payload::BridgeFileRequest>(sealed))
    route = relay::route::BridgeFileRequest{recipient};
  else if (std::holds_alternative<payload::BridgeCancelRequest>(sealed))
    route = relay::route::BridgeCancelRequest{recipient};
  else
    route = relay::route::BridgeExecuteRequest{recipient};
  auto frame = seal(bridge.link.outbound, bridge.room_key, bridge.room_id, relay::HostRole{}, route, sealed,
                    "request");
  if (!frame) return fail(frame.error());
  return write_broker_message(bridge.link, net::WebSocketMessageKind::Binary, std::move(*frame));
}

expected<void, std::string> seal_bridge_event(ExecutorBridge& bridge, const relay::SealedPayload& sealed) {
  relay::RouteMetadata route;
  if (std::holds_alternative<payload::BridgeCapabilities>(sealed))
    route = relay::route::BridgeCapabilities{};
  else if (std::holds_alternative<payload::BridgeExecutionReport>(sealed))
    route = relay::route::BridgeExecutionReport{};
  else
    route = relay::route::BridgeExecutionEvent{};
  auto frame = seal(bridge.link.outbound, bridge.room_key, bridge.room_id,
                    relay::JoinerRole{bridge.client_id}, route, sealed, "event");
  if (!frame) return fail(frame.error());
  return write_broker_message(bridge.link, net::WebSocketMessageKind::Binary, std::move(*frame));
}

expected<BridgeEvent, std::string> next_host_bridge_event(HostBridge& bridge) {
  auto event = next_host_event(bridge, std::nullopt);
  if (!event) return fail(event.error());
  return std::move(**event);
}

expected<std::optional<BridgeEvent>, std::string> next_host_bridge_event_until(HostBridge& bridge,
                                                                               Clock::time_point until) {
  return next_host_event(bridge, until);
}

expected<BridgeEvent, std::string> next_executor_bridge_event(ExecutorBridge& bridge) {
  auto event = next_executor_event(bridge, std::nullopt);
  if (!event) return fail(event.error());
  return std::move(**event);
}

expected<std::optional<BridgeEvent>, std::string> next_executor_bridge_event_until(ExecutorBridge& bridge,
                                                                                   Clock::time_point until) {
  return next_executor_event(bridge, until);
}

expected<bool, std::string> probe_bridge_room(HostBridge& bridge) {
  if (auto sent = send_broker_control(bridge.link, control::Ping{}); !sent) {
    // A broker closes the connection of a room it closed, often before the next probe.
    if (said_room_closed(bridge)) return false;
    return fail(sent.error());
  }
  for (;;) {
    auto message = read_next_message(bridge.link);
    if (!message) return fail(message.error());
    if (message->kind == Kind::Closed) return false;
    if (message->kind == Kind::Binary) {
      bridge.held.push_back(std::move(*message));
      continue;
    }
    auto control = control_of(*message);
    if (!control) continue;
    if (as<control::Pong>(*control)) return true;
    if (auto* closed = as<control::Closed>(*control); closed && closed->sid == bridge.room_id) return false;
    if (as<control::Ping>(*control)) {
      if (auto sent = answer_ping(bridge.link); !sent) return fail(sent.error());
    }
  }
}

expected<void, std::string> close_bridge_room(HostBridge& bridge) {
  return send_broker_control(bridge.link, control::HostClose{{bridge.room_id}});
}

}  // namespace velbrin::bridge
