#include "broker/relay_plan.h"

namespace velbrin::broker {
namespace {

using K = relay::SealedPayloadKind;
using Code = ControlErrorCode;

bool bridge_kind(K kind) {
  return static_cast<std::uint8_t>(kind) >= static_cast<std::uint8_t>(K::BridgeCapabilities);
}

Joiner* active_joiner(Room& room, const ShareId& client_id, Code& refusal) {
  auto it = room.joiners.find(client_id);
  if (it == room.joiners.end()) {
    refusal = Code::InvalidRole;
    return nullptr;
  }
  if (!it->second.is_active()) {
    refusal = Code::InvalidRole;
    return nullptr;
  }
  return &it->second;
}

RelayDecision relay_session_metadata(const RelayContext& ctx) {
  RelayPlan plan;
  for (const auto& [client_id, joiner] : ctx.room.joiners)
    plan.deliveries.push_back(copy_to_joiner(ctx, joiner.conn_id));
  return plan;
}

RelayDecision relay_joiner_to_host(const RelayContext& ctx, const ShareId& sender_client) {
  Code refusal{};
  Joiner* joiner = active_joiner(ctx.room, sender_client, refusal);
  if (joiner == nullptr) return reject(refusal);
  RelayPlan plan;
  if (ctx.route.kind == K::TerminalInput) {
    if (!ctx.room.allow_input) return reject(Code::InputDisabled, false);
    joiner->last_activity = ctx.now;
    Delivery copy = copy_to_host(ctx, OnFull::RejectSource);
    copy.origin = joiner->conn_id;
    plan.deliveries.push_back(std::move(copy));
    return plan;
  }
  joiner->last_activity = ctx.now;
  plan.deliveries.push_back(copy_to_host(ctx, OnFull::CloseRoom));
  return plan;
}

RelayDecision relay_bridge_request(const RelayContext& ctx) {
  ShareId client_id;
  if (const auto* m = std::get_if<relay::route::BridgeExecuteRequest>(&ctx.route.metadata))
    client_id = m->client_id;
  if (const auto* m = std::get_if<relay::route::BridgeFileRequest>(&ctx.route.metadata))
    client_id = m->client_id;
  if (const auto* m = std::get_if<relay::route::BridgeCancelRequest>(&ctx.route.metadata))
    client_id = m->client_id;
  auto it = ctx.room.joiners.find(client_id);
  if (it == ctx.room.joiners.end()) return reject(Code::UnknownRoom);
  if (!it->second.is_active()) return reject(Code::InvalidRole);
  it->second.last_activity = ctx.now;
  RelayPlan plan;
  plan.deliveries.push_back(copy_to_joiner(ctx, it->second.conn_id));
  return plan;
}

}  // namespace

Delivery copy_to_joiner(const RelayContext& ctx, std::uint64_t target) {
  Delivery d;
  d.direction = Direction::HostToJoiner;
  d.target = target;
  d.frame = ctx.frame;
  d.traffic = ctx.room.traffic;
  d.on_full = OnFull::Disconnect;
  d.sid = ctx.room.sid;
  d.origin = ctx.conn_id;
  d.room_host = ctx.room.host_conn_id;
  return d;
}

Delivery copy_to_host(const RelayContext& ctx, OnFull on_full) {
  Delivery d;
  d.direction = Direction::JoinerToHost;
  d.target = ctx.room.host_conn_id;
  d.frame = ctx.frame;
  d.traffic = ctx.room.traffic;
  d.on_full = on_full;
  d.sid = ctx.room.sid;
  d.origin = ctx.conn_id;
  d.room_host = ctx.room.host_conn_id;
  return d;
}

ControlErrorCode relay_error_code(const relay::SealedFrameError& error) {
  using Kind = relay::SealedFrameError::Kind;
  switch (error.kind) {
    case Kind::FrameTooLarge:
      return Code::FrameTooLarge;
    case Kind::VersionMismatch:
      return Code::ProtocolMismatch;
    case Kind::StaleSequence:
      return Code::InvalidSequence;
    case Kind::RoleNotAllowed:
    case Kind::SenderMismatch:
      return Code::InvalidRole;
    case Kind::WrongRoom:
      return Code::UnknownRoom;
    case Kind::Payload:
      if (error.payload == relay::SealedPayloadError::AttachmentTooLarge) return Code::AttachmentTooLarge;
      if (error.payload == relay::SealedPayloadError::InvalidAttachmentMetadata)
        return Code::AttachmentProtocolError;
      return Code::InvalidMessage;
    default:
      return Code::InvalidMessage;
  }
}

namespace {

RelayDecision relay_by_kind(const RelayContext& ctx, const std::optional<ShareId>& sender_client) {
  switch (ctx.route.kind) {
    case K::SessionMetadata:
      return relay_session_metadata(ctx);
    case K::TerminalOutput:
    case K::TerminalResize:
      return relay_terminal_frame(ctx);
    case K::SnapshotHeader:
    case K::SnapshotChunk:
    case K::SnapshotComplete:
      return relay_snapshot_frame(ctx);
    case K::SnapshotAck:
      return accept_snapshot_ack(ctx, *sender_client);
    case K::TerminalInput:
    case K::BridgeCapabilities:
    case K::BridgeExecutionEvent:
    case K::BridgeExecutionReport:
      return relay_joiner_to_host(ctx, *sender_client);
    case K::BridgeExecuteRequest:
    case K::BridgeFileRequest:
    case K::BridgeCancelRequest:
      return relay_bridge_request(ctx);
    case K::AttachmentOffer:
    case K::TransferChunk:
    case K::TransferFinish:
    case K::TransferCredit:
    case K::TransferResult:
    case K::FileFetchRequest:
    case K::FileFetchOffer:
      return relay_transfer_frame(ctx, sender_client);
  }
  return reject(Code::InvalidMessage);
}

}  // namespace

RelayDecision check_relay_route(BrokerState& state, std::uint64_t conn_id,
                                const relay::SealedFrameRoute& envelope, const FramePtr& frame, Instant now) {
  const ConnEntry* entry = find_connection(state, conn_id);
  if (entry == nullptr) return reject(Code::InvalidRole);
  ShareId sid;
  relay::SenderRole sender;
  std::optional<ShareId> sender_client;
  if (const auto* host = std::get_if<HostOf>(&entry->role)) {
    sid = host->sid;
    sender = relay::HostRole{};
  } else if (const auto* joiner = std::get_if<JoinerOf>(&entry->role)) {
    sid = joiner->sid;
    sender = relay::JoinerRole{joiner->client_id};
    sender_client = joiner->client_id;
  } else {
    return reject(Code::InvalidRole);
  }
  auto room_it = state.rooms.find(sid);
  if (room_it == state.rooms.end()) return reject(Code::UnknownRoom);
  Room& room = room_it->second;
  const relay::SealedRoute& route = envelope.route;
  if (auto ok =
          relay::verify_sealed_route(room.route_sequences, sid, sender, route, envelope.ciphertext_size);
      !ok) {
    return reject(relay_error_code(ok.error()));
  }
  if (bridge_kind(route.kind) != (room.kind == RoomKind::AgentBridge)) return reject(Code::InvalidRole);
  room.last_activity = now;
  const RelayContext ctx{room, conn_id, route, frame, now};
  auto decision = relay_by_kind(ctx, sender_client);
  // Only an accepted frame moves its sender's sequence: a refused one may be sent again.
  if (decision) room.route_sequences.record(route.sender, route.kind, route.sequence);
  return decision;
}

}  // namespace velbrin::broker
