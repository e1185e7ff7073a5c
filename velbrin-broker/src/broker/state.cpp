/*
 * Provides the helpers around BrokerState: keyed hashes, time arithmetic, lookups and small
 * changes to connections and joiners. A connection id leads to a role, the role to a room and, for
 * a joiner, to its entry there; where a step finds nothing, the function gives up without an
 * error. The functions that take the state do not lock it, so the caller must hold the state
 * mutex, for example through with_state.
 */
#include "broker/state.h"

#include <sodium.h>

#include <algorithm>
#include <limits>

namespace velbrin::broker {
namespace {

std::array<std::uint8_t, 16> random_key() {
  std::array<std::uint8_t, 16> key{};
  randombytes_buf(key.data(), key.size());
  return key;
}

std::size_t siphash(const std::array<std::uint8_t, 16>& key, const std::uint8_t* data, std::size_t size) {
  static_assert(crypto_shorthash_KEYBYTES == 16);
  std::array<std::uint8_t, crypto_shorthash_BYTES> out{};
  crypto_shorthash(out.data(), data, size, key.data());
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(out[i]) << (8 * i);
  return static_cast<std::size_t>(value);
}

}  // namespace

std::uint64_t duration_ms(Duration duration) {
  // Without this a negative duration would become a huge unsigned number. Positive ones are cut to
  // whole milliseconds: 1.9 ms gives 1.
  if (duration.count() <= 0) return 0;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  return static_cast<std::uint64_t>(ms);
}

Duration elapsed_since(Instant then, Instant now) { return now < then ? Duration::zero() : now - then; }

// Not the same as comparing elapsed_since() with the limit: when now is before then, that gives
// zero and would pass a limit of zero, while this returns false.
bool at_least_old(Instant then, Instant now, Duration limit) { return !(now < then) && now - then >= limit; }

// Draws a new key per call, so hash values differ between hashers and must not be stored or
// compared across them.
ShareIdHash ShareIdHash::random() { return ShareIdHash{random_key()}; }
std::size_t ShareIdHash::operator()(const ShareId& id) const noexcept {
  std::array<std::uint8_t, 17> data{};
  data[0] = 16;  // length prefix
  std::copy(id.bytes.begin(), id.bytes.end(), data.begin() + 1);
  return siphash(key, data.data(), data.size());
}

ConnIdHash ConnIdHash::random() { return ConnIdHash{random_key()}; }
std::size_t ConnIdHash::operator()(std::uint64_t conn_id) const noexcept {
  std::array<std::uint8_t, 8> data{};
  for (std::size_t i = 0; i < 8; ++i) data[i] = static_cast<std::uint8_t>(conn_id >> (8 * i));
  return siphash(key, data.data(), data.size());
}

void RoomTraffic::add(Direction direction, std::uint64_t length) {
  bump(frames[static_cast<std::size_t>(direction)]);
  bump(bytes[static_cast<std::size_t>(direction)], length);
}

TrafficSnapshot RoomTraffic::snapshot() const {
  // Filled by position, frames and bytes for index 0 and then for index 1, so the order must
  // follow the fields of TrafficSnapshot.
  return {load(frames[0]), load(bytes[0]), load(frames[1]), load(bytes[1])};
}

// Gives an order that does not depend on the map. The pointers lead into room.joiners, so use them
// before the lock is released or a joiner is removed.
std::vector<std::pair<ShareId, const Joiner*>> sorted_joiners(const Room& room) {
  std::vector<std::pair<ShareId, const Joiner*>> list;
  list.reserve(room.joiners.size());
  for (const auto& [client_id, joiner] : room.joiners) list.emplace_back(client_id, &joiner);
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return share_id_less(a.first, b.first); });
  return list;
}

// Host first, then joiners by client id: host 3 with joiners A on 5 and B on 7 gives 3, 5, 7. The
// list is one longer than room_presence(), so the two do not line up by index.
std::vector<std::uint64_t> room_recipients(const Room& room) {
  std::vector<std::uint64_t> out;
  out.reserve(room.joiners.size() + 1);
  out.push_back(room.host_conn_id);
  for (const auto& [client_id, joiner] : sorted_joiners(room)) out.push_back(joiner->conn_id);
  return out;
}

std::vector<ClientPresence> room_presence(const Room& room) {
  std::vector<ClientPresence> out;
  out.reserve(room.joiners.size());
  for (const auto& [client_id, joiner] : sorted_joiners(room)) {
    out.push_back(
        {client_id, joiner->is_active() ? relay::ClientPhase::Active : relay::ClientPhase::Bootstrapping});
  }
  return out;
}

const ConnEntry* find_connection(const BrokerState& state, std::uint64_t conn_id) {
  auto it = state.connections.find(conn_id);
  return it == state.connections.end() ? nullptr : &it->second;
}

// Host traffic refreshes the room, joiner traffic both the room and that joiner. An unknown or
// unauthenticated connection changes nothing.
void touch_connection(BrokerState& state, std::uint64_t conn_id, Instant now) {
  const ConnEntry* entry = find_connection(state, conn_id);
  if (entry == nullptr) return;
  if (const auto* host = std::get_if<HostOf>(&entry->role)) {
    if (auto room = state.rooms.find(host->sid); room != state.rooms.end()) room->second.last_activity = now;
  } else if (const auto* joiner = std::get_if<JoinerOf>(&entry->role)) {
    auto room = state.rooms.find(joiner->sid);
    if (room == state.rooms.end()) return;
    room->second.last_activity = now;
    if (auto j = room->second.joiners.find(joiner->client_id); j != room->second.joiners.end()) {
      j->second.last_activity = now;
    }
  }
}

std::optional<PresenceBroadcast> activate_joiner(BrokerState& state, std::uint64_t conn_id,
                                                 const ShareId& sid, const ShareId& client_id, Instant now) {
  const ConnEntry* entry = find_connection(state, conn_id);
  if (entry == nullptr) return std::nullopt;
  const auto* role = std::get_if<JoinerOf>(&entry->role);
  if (role == nullptr || role->sid != sid || role->client_id != client_id) return std::nullopt;
  auto room = state.rooms.find(sid);
  if (room == state.rooms.end()) return std::nullopt;
  auto joiner = room->second.joiners.find(client_id);
  // The connection id must match as well, which turns away a connection whose role names this
  // client while the joiner entry belongs to another.
  if (joiner == room->second.joiners.end() || joiner->second.conn_id != conn_id) return std::nullopt;
  const auto* caught_up = std::get_if<CaughtUp>(&joiner->second.bootstrap);
  // Only CaughtUp may become Active, so a repeated call returns nothing and causes no second
  // broadcast.
  if (caught_up == nullptr) return std::nullopt;
  // caught_up points into the variant being replaced; last_seq is copied into the temporary Active
  // before the assignment destroys it.
  joiner->second.bootstrap = Active{caught_up->last_seq};
  joiner->second.last_activity = now;
  room->second.last_activity = now;
  return PresenceBroadcast{sid, room_recipients(room->second), room_presence(room->second)};
}

// With match false, transfer_id is ignored and whatever transfer the joiner has is taken; with
// match true, a different id leaves everything as it was. The joiner stays in the room, and the
// returned record is all that remains of the transfer.
std::optional<AbortedTransfer> take_joiner_transfer(Room& room, const ShareId& client_id, bool match,
                                                    const ShareId& transfer_id, AttachmentAbortReason reason,
                                                    std::optional<ControlErrorCode> code,
                                                    std::uint64_t recipient, Instant now) {
  auto it = room.joiners.find(client_id);
  if (it == room.joiners.end() || !it->second.transfer) return std::nullopt;
  Joiner& joiner = it->second;
  if (match && joiner.transfer->transfer_id != transfer_id) return std::nullopt;
  // Copied because reset() destroys the original, whose fields are still needed for the record
  // below.
  const Transfer transfer = *joiner.transfer;
  joiner.transfer.reset();
  joiner.last_activity = now;
  room.last_activity = now;
  return AbortedTransfer{room.sid,
                         client_id,
                         transfer.transfer_id,
                         transfer.bytes,
                         elapsed_since(transfer.started_at, now),
                         transfer.phase,
                         transfer.size,
                         room.host_conn_id,
                         joiner.conn_id,
                         reason,
                         code,
                         recipient};
}

RoleIndex lookup_role(const BrokerState& state, std::uint64_t conn_id) {
  const ConnEntry* entry = find_connection(state, conn_id);
  if (entry == nullptr) return RoleIndex::Unknown;
  if (std::holds_alternative<HostOf>(entry->role)) return RoleIndex::Host;
  if (std::holds_alternative<JoinerOf>(entry->role)) return RoleIndex::Joiner;
  return RoleIndex::Unauthenticated;
}

std::optional<ControlErrorCode> insert_connection(BrokerState& state, std::uint64_t conn_id, Instant now) {
  // Tested before the cap, so a duplicate id in a full broker gets InvalidMessage and not
  // RateLimited. With a cap of 100, a new id is refused once 100 entries exist.
  if (state.connections.contains(conn_id)) return ControlErrorCode::InvalidMessage;
  if (state.connections.size() >= state.max_connections) return ControlErrorCode::RateLimited;
  state.connections.emplace(conn_id, ConnEntry{now, Unauthenticated{}});
  return std::nullopt;
}

}  // namespace velbrin::broker
