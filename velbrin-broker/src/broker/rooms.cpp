#include "broker/rooms.h"

#include <sodium.h>

#include <algorithm>

namespace velbrin::broker {
namespace {

using Code = ControlErrorCode;

bool is_unauthenticated(const BrokerState& state, std::uint64_t conn_id) {
  const ConnEntry* entry = find_connection(state, conn_id);
  return entry != nullptr && std::holds_alternative<Unauthenticated>(entry->role);
}

Code token_refusal(const Room& room) {
  return room.invite_rotations > 0 ? Code::TokenRevoked : Code::InviteInvalid;
}

BootstrapState initial_bootstrap(const BrokerState& state, const Room& room) {
  if (room.kind == RoomKind::AgentBridge) return Active{0};
  Buffering buffering;
  buffering.max_frames = state.data_queue_frames;
  buffering.max_bytes = state.data_queue_bytes;
  buffering.first_seq = room.last_terminal_seq;
  buffering.last_seq = room.last_terminal_seq;
  return buffering;
}

bool is_host_data_kind(relay::SealedPayloadKind kind) {
  using K = relay::SealedPayloadKind;
  return kind == K::TransferChunk || kind == K::TransferFinish || kind == K::FileFetchOffer;
}

}  // namespace

Digest sha256_digest(const std::array<std::uint8_t, 32>& token) {
  Digest digest{};
  crypto_hash_sha256(digest.data(), token.data(), token.size());
  return digest;
}

bool digests_equal(const Digest& a, const Digest& b) {
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<Code> open_room(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                              const Digest& invite_digest, const Digest& resume_digest, bool allow_input,
                              RoomKind kind, Instant now) {
  if (!is_unauthenticated(state, conn_id)) return Code::InvalidRole;
  if (state.rooms.size() >= state.max_rooms) return Code::RateLimited;
  if (state.rooms.contains(sid)) return Code::InternalError;
  Room room;
  room.opened_at = now;
  room.last_activity = now;
  room.traffic = std::make_shared<RoomTraffic>();
  room.sid = sid;
  room.host_conn_id = conn_id;
  room.invite_digest = invite_digest;
  room.resume_digest = resume_digest;
  room.attachment_max_bytes = state.attachment_max_bytes;
  room.attachment_credit_chunks = state.attachment_credit_chunks;
  room.allow_input = kind == RoomKind::LiveShare && allow_input;
  room.kind = kind;
  state.rooms.emplace(sid, std::move(room));
  state.connections[conn_id].role = HostOf{sid};
  return std::nullopt;
}

expected<JoinAccepted, Code> join_room(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                       const std::array<std::uint8_t, 32>& token, RoomKind kind,
                                       const ShareId& client_id, Instant now) {
  if (!is_unauthenticated(state, conn_id)) return fail(Code::InvalidRole);
  auto it = state.rooms.find(sid);
  if (it == state.rooms.end()) return fail(Code::UnknownRoom);
  Room& room = it->second;
  if (room.kind != kind) return fail(Code::InvalidRole);
  if (!digests_equal(sha256_digest(token), room.invite_digest)) return fail(token_refusal(room));
  if (room.host_suspended_since) return fail(Code::HostUnavailable);
  const bool full = room.kind == RoomKind::AgentBridge ? !room.joiners.empty()
                                                       : room.joiners.size() >= state.max_joiners_per_room;
  if (full) return fail(Code::RateLimited);
  if (room.joiners.contains(client_id)) return fail(Code::InternalError);
  Joiner joiner;
  joiner.bootstrap = initial_bootstrap(state, room);
  joiner.joined_at = now;
  joiner.last_activity = now;
  joiner.conn_id = conn_id;
  room.joiners.emplace(client_id, std::move(joiner));
  room.last_activity = now;
  state.connections[conn_id].role = JoinerOf{sid, client_id};
  return JoinAccepted{room_recipients(room), room_presence(room), sid, client_id, room.host_conn_id};
}

expected<bool, Code> probe_room(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                const std::array<std::uint8_t, 32>& token) {
  if (!is_unauthenticated(state, conn_id)) return fail(Code::InvalidRole);
  auto it = state.rooms.find(sid);
  if (it == state.rooms.end()) return fail(Code::UnknownRoom);
  const Room& room = it->second;
  if (!digests_equal(sha256_digest(token), room.invite_digest)) return fail(token_refusal(room));
  if (room.host_suspended_since) return fail(Code::HostUnavailable);
  if (room.kind != RoomKind::LiveShare) return fail(Code::InvalidRole);
  return room.joiners.size() < state.max_joiners_per_room;
}

SuspendResult suspend_host(Room& room, Instant now) {
  room.host_suspended_since = now;
  room.last_activity = now;
  auto joiners = std::exchange(room.joiners, make_share_id_map<Joiner>());
  std::vector<std::pair<ShareId, Joiner*>> sorted;
  for (auto& [client_id, joiner] : joiners) sorted.emplace_back(client_id, &joiner);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return share_id_less(a.first, b.first); });
  SuspendResult result;
  for (auto& [client_id, joiner] : sorted) {
    result.removed_joiners.push_back(joiner->conn_id);
    room.route_sequences.forget_joiner(client_id);
    if (joiner->transfer) {
      const Transfer& t = *joiner->transfer;
      result.aborted.push_back(AbortedTransfer{
          room.sid, client_id, t.transfer_id, t.bytes, elapsed_since(t.started_at, now), t.phase, t.size,
          room.host_conn_id, joiner->conn_id, AttachmentAbortReason::HostUnavailable, std::nullopt, 0});
    }
  }
  return result;
}

expected<ResumeAccepted, Code> resume_room(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                           const std::array<std::uint8_t, 32>& resume_token,
                                           std::uint64_t last_terminal_seq, Instant now) {
  if (!is_unauthenticated(state, conn_id)) return fail(Code::InvalidRole);
  auto it = state.rooms.find(sid);
  if (it == state.rooms.end()) return fail(Code::UnknownRoom);
  Room& room = it->second;
  if (room.kind != RoomKind::LiveShare) return fail(Code::InvalidRole);
  if (!digests_equal(sha256_digest(resume_token), room.resume_digest))
    return fail(Code::AuthenticationFailed);
  if (last_terminal_seq < room.last_terminal_seq) return fail(Code::InvalidSequence);
  ResumeAccepted accepted{sid, conn_id, std::nullopt};
  if (!room.host_suspended_since) {
    const std::uint64_t old_host = room.host_conn_id;
    SuspendResult suspended = suspend_host(room, now);
    state.connections.erase(old_host);
    for (auto joiner_conn : suspended.removed_joiners) state.connections.erase(joiner_conn);
    accepted.displacement =
        Displacement{old_host, std::move(suspended.removed_joiners), std::move(suspended.aborted)};
  }
  room.host_conn_id = conn_id;
  room.host_suspended_since.reset();
  room.last_terminal_seq = last_terminal_seq;
  room.last_activity = now;
  state.connections[conn_id].role = HostOf{sid};
  return accepted;
}

std::optional<Code> rotate_invite(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                  const Digest& new_digest, Instant now) {
  const ConnEntry* entry = find_connection(state, conn_id);
  const auto* host = entry ? std::get_if<HostOf>(&entry->role) : nullptr;
  if (host == nullptr) return Code::InvalidRole;
  auto it = host->sid == sid ? state.rooms.find(sid) : state.rooms.end();
  if (it == state.rooms.end()) return Code::UnknownRoom;
  Room& room = it->second;
  if (digests_equal(new_digest, room.invite_digest) || room.invite_rotations == kU64Max)
    return Code::InternalError;
  room.invite_digest = new_digest;
  room.invite_rotations += 1;
  room.last_activity = now;
  return std::nullopt;
}

std::optional<ClosedRoom> close_room(BrokerState& state, const ShareId& sid, CloseReason reason,
                                     Instant now) {
  auto it = state.rooms.find(sid);
  if (it == state.rooms.end()) return std::nullopt;
  Room room = std::move(it->second);
  state.rooms.erase(it);
  ClosedRoom closed;
  closed.sid = sid;
  closed.host_conn_id = room.host_conn_id;
  closed.reason = reason;
  for (const auto& [client_id, joiner] : sorted_joiners(room)) {
    closed.joiner_conn_ids.push_back(joiner->conn_id);
    if (joiner->transfer) {
      const Transfer& t = *joiner->transfer;
      closed.aborted.push_back(AbortedTransfer{
          sid, client_id, t.transfer_id, t.bytes, elapsed_since(t.started_at, now), t.phase, t.size,
          room.host_conn_id, joiner->conn_id, AttachmentAbortReason::HostUnavailable, std::nullopt, 0});
    }
  }
  state.connections.erase(room.host_conn_id);
  for (auto conn : closed.joiner_conn_ids) state.connections.erase(conn);
  closed.duration = elapsed_since(room.opened_at, now);
  closed.traffic = room.traffic->snapshot();
  return closed;
}

expected<ClosedRoom, Code> close_host_room(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                           CloseReason reason, Instant now) {
  const ConnEntry* entry = find_connection(state, conn_id);
  const auto* host = entry ? std::get_if<HostOf>(&entry->role) : nullptr;
  if (host == nullptr) return fail(Code::InvalidRole);
  if (host->sid != sid) return fail(Code::UnknownRoom);
  auto closed = close_room(state, sid, reason, now);
  if (!closed) return fail(Code::UnknownRoom);
  return std::move(*closed);
}

DepartureOutcome remove_connection(BrokerState& state, std::uint64_t conn_id, CloseReason reason,
                                   Instant now) {
  auto it = state.connections.find(conn_id);
  if (it == state.connections.end()) return NothingChanged{};
  const ConnRole role = it->second.role;
  state.connections.erase(it);
  if (const auto* host = std::get_if<HostOf>(&role)) {
    if (reason != CloseReason::HostDisconnected) {
      auto closed = close_room(state, host->sid, reason, now);
      if (!closed) return NothingChanged{};
      return RoomClosed{std::move(*closed)};
    }
    auto room = state.rooms.find(host->sid);
    if (room == state.rooms.end()) return NothingChanged{};
    if (room->second.kind == RoomKind::AgentBridge) {
      return RoomClosed{*close_room(state, host->sid, CloseReason::HostDisconnected, now)};
    }
    if (room->second.host_conn_id != conn_id || room->second.host_suspended_since) return NothingChanged{};
    SuspendResult suspended = suspend_host(room->second, now);
    for (auto joiner_conn : suspended.removed_joiners) state.connections.erase(joiner_conn);
    return HostSuspended{host->sid, conn_id, std::move(suspended.removed_joiners),
                         std::move(suspended.aborted)};
  }
  if (const auto* joiner_role = std::get_if<JoinerOf>(&role)) {
    auto room_it = state.rooms.find(joiner_role->sid);
    if (room_it == state.rooms.end()) return NothingChanged{};
    Room& room = room_it->second;
    if (room.kind == RoomKind::AgentBridge) {
      return RoomClosed{*close_room(state, joiner_role->sid, CloseReason::HostDisconnected, now)};
    }
    auto joiner = room.joiners.find(joiner_role->client_id);
    std::optional<AbortedTransfer> aborted;
    if (joiner != room.joiners.end() && joiner->second.transfer) {
      const auto abort_reason = joiner->second.transfer->from_host
                                    ? AttachmentAbortReason::ReceiverUnavailable
                                    : AttachmentAbortReason::HostUnavailable;
      aborted =
          take_joiner_transfer(room, joiner_role->client_id, false, {}, abort_reason, std::nullopt, 0, now);
    }
    if (joiner == room.joiners.end()) return NothingChanged{};
    room.joiners.erase(joiner);
    room.route_sequences.forget_joiner(joiner_role->client_id);
    room.last_activity = now;
    return JoinerLeft{std::move(aborted),    joiner_role->sid,    joiner_role->client_id,
                      room_recipients(room), room_presence(room), room.host_conn_id};
  }
  return NothingChanged{};
}

std::optional<AbortedTransfer> abort_host_transfer(BrokerState& state, std::uint64_t conn_id,
                                                   const relay::SealedRoute& route, Instant now) {
  using K = relay::SealedPayloadKind;
  const ConnEntry* entry = find_connection(state, conn_id);
  const auto* host = entry ? std::get_if<HostOf>(&entry->role) : nullptr;
  if (host == nullptr || host->sid != route.room_id ||
      !std::holds_alternative<relay::HostRole>(route.sender) || !is_host_data_kind(route.kind)) {
    return std::nullopt;
  }
  auto room = state.rooms.find(host->sid);
  if (room == state.rooms.end()) return std::nullopt;
  ShareId client_id;
  ShareId transfer_id;
  std::visit(
      [&](const auto& m) {
        if constexpr (requires {
                        m.client_id;
                        m.transfer_id;
                      }) {
          client_id = m.client_id;
          transfer_id = m.transfer_id;
        }
      },
      route.metadata);
  auto joiner = room->second.joiners.find(client_id);
  if (joiner == room->second.joiners.end() || !joiner->second.transfer) return std::nullopt;
  const Transfer& t = *joiner->second.transfer;
  const bool phase_fits = route.kind == K::FileFetchOffer ? t.phase == TransferPhase::AwaitingOffer
                                                          : t.phase == TransferPhase::Flowing;
  if (t.transfer_id != transfer_id || !t.from_host || !phase_fits) return std::nullopt;
  return take_joiner_transfer(room->second, client_id, true, transfer_id,
                              AttachmentAbortReason::ReceiverUnavailable, ControlErrorCode::SlowConsumer,
                              room->second.host_conn_id, now);
}

std::vector<ClosedRoom> close_all_rooms(BrokerState& state, Instant now) {
  std::vector<ShareId> sids;
  sids.reserve(state.rooms.size());
  for (const auto& [sid, room] : state.rooms) sids.push_back(sid);
  std::sort(sids.begin(), sids.end(), share_id_less);
  std::vector<ClosedRoom> closed;
  for (const auto& sid : sids) {
    if (auto room = close_room(state, sid, CloseReason::BrokerShutdown, now))
      closed.push_back(std::move(*room));
  }
  return closed;
}

}  // namespace velbrin::broker
