/*
 * Seals or encodes live share messages and sends them over the broker socket, turning failures
 * into text. Control messages leave as text frames and sealed payloads as binary ones, and both go
 * through `write_broker_frame`, which applies the write timeout. The host and joiner paths differ
 * in the sender role they seal under; the route sequence table belongs to the caller and is passed
 * by reference through to the sealing.
 */
#include "share_engine/broker_connection.h"

#include <fmt/format.h>

namespace velbrin::share_engine {

expected<void, std::string> write_broker_frame(BrokerConnection& connection, net::WebSocketMessageKind kind,
                                               std::vector<std::uint8_t> bytes) {
  auto written = connection.socket().write(kind, std::move(bytes), kBrokerWriteTimeout);
  if (written) return {};
  // A timeout is told apart from other write errors, whose own message is appended instead.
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

expected<std::vector<std::uint8_t>, std::string> seal_frame(
    RouteSequenceTable& table, const relay::RoomKey& key, const relay::ShareId& sid,
    const relay::SenderRole& sender, const relay::RouteMetadata& route, const relay::SealedPayload& payload) {
  auto frame = relay_link::seal_route_frame(table, key, sid, sender, route, payload);
  if (frame) return std::move(*frame);
  // The stage that failed picks the wording. An exhausted sequence passes its detail through
  // unchanged; `Encode` breaks out to the final return, which also gives the function a result for
  // a stage value outside the cases.
  switch (frame.error().stage) {
    case relay_link::SealFrameError::Stage::SequenceExhausted:
      return fail(std::move(frame.error().detail));
    case relay_link::SealFrameError::Stage::Encrypt:
      return fail(fmt::format("could not encrypt Live Share data: {}", frame.error().detail));
    case relay_link::SealFrameError::Stage::Encode:
      break;
  }
  return fail(fmt::format("could not encode Live Share data: {}", frame.error().detail));
}

expected<void, std::string> seal_host_payload(BrokerConnection& connection, RouteSequenceTable& table,
                                              const HostSealContext& room, const relay::RouteMetadata& route,
                                              const relay::SealedPayload& payload) {
  // A sealing failure returns before the socket is touched, so nothing is sent.
  auto frame = seal_frame(table, room.room_key, room.sid, relay::HostRole{}, route, payload);
  if (!frame) return fail(frame.error());
  return write_broker_frame(connection, net::WebSocketMessageKind::Binary, std::move(*frame));
}

expected<void, std::string> seal_joiner_payload(BrokerConnection& connection, RouteSequenceTable& table,
                                                const JoinerSealContext& joiner,
                                                const relay::RouteMetadata& route,
                                                const relay::SealedPayload& payload) {
  // The client id goes into the sender role, so joiners with different ids seal under different
  // roles.
  auto frame =
      seal_frame(table, joiner.room_key, joiner.sid, relay::JoinerRole{joiner.client_id}, route, payload);
  if (!frame) return fail(frame.error());
  return write_broker_frame(connection, net::WebSocketMessageKind::Binary, std::move(*frame));
}

}  // namespace velbrin::share_engine
