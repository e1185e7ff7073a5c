/*
 * Defines the records that the relay code reads and changes, and declares the queries on them.
 * BrokerState holds two maps, connections by number and rooms by ShareId; a room holds its
 * joiners, and a joiner holds its bootstrap state and at most one Transfer. The links between the
 * maps are ids, not pointers: a connection's role names the room and client, while Room and Joiner
 * name their connection by number. A lookup in either direction can therefore miss and has to be
 * checked.
 */
#pragma once

// The broker's state of rooms, connections and joiners, kept under the `state` lock, and the
// small queries several parts of the broker use on it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "broker/counters.h"
#include "relay/control_codes.h"
#include "relay/control_message.h"
#include "relay/identifiers.h"
#include "relay/sealed_route.h"

namespace velbrin::broker {

using relay::AttachmentAbortReason;
using relay::ClientPresence;
using relay::CloseReason;
using relay::ControlErrorCode;
using relay::ShareId;
using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Duration = std::chrono::nanoseconds;

inline constexpr std::uint64_t kU64Max = UINT64_MAX;

// Bytewise unsigned order of identifiers.
inline bool share_id_less(const ShareId& a, const ShareId& b) { return a.bytes < b.bytes; }
// Milliseconds of a duration, saturating; a negative duration counts as zero.
std::uint64_t duration_ms(Duration duration);
// now - then, or zero when then is later.
Duration elapsed_since(Instant then, Instant now);
// True when `then` is not later than now and now - then >= limit.
bool at_least_old(Instant then, Instant now, Duration limit);

// Keyed hashes (SipHash with a random key per map) so that clients cannot choose colliding keys.
struct ShareIdHash {
  // Part of the hasher object, so it stays with the map that was built with it; changing it under
  // a filled map would make the stored entries unfindable.
  std::array<std::uint8_t, 16> key{};
  static ShareIdHash random();
  std::size_t operator()(const ShareId& id) const noexcept;
};
struct ConnIdHash {
  std::array<std::uint8_t, 16> key{};
  static ConnIdHash random();
  std::size_t operator()(std::uint64_t conn_id) const noexcept;
};

template <class V>
using ConnMap = std::unordered_map<std::uint64_t, V, ConnIdHash>;
template <class V>
using ShareIdMap = std::unordered_map<ShareId, V, ShareIdHash>;
// A map built by plain default construction would take the hasher's fixed initial key; going
// through this function gives it a random one. The 0 is only the bucket count hint.
template <class V>
ConnMap<V> make_conn_map() {
  return ConnMap<V>(0, ConnIdHash::random());
}
template <class V>
ShareIdMap<V> make_share_id_map() {
  return ShareIdMap<V>(0, ShareIdHash::random());
}

struct Unauthenticated {
  bool operator==(const Unauthenticated&) const = default;
};
struct HostOf {
  ShareId sid;
  bool operator==(const HostOf&) const = default;
};
// Both ids are needed to reach a Joiner: sid finds the room, and client_id is a key within that
// room's joiners only.
struct JoinerOf {
  ShareId sid;
  ShareId client_id;
  bool operator==(const JoinerOf&) const = default;
};
using ConnRole = std::variant<Unauthenticated, HostOf, JoinerOf>;

struct ConnEntry {
  Instant registered_at;
  // Starts as Unauthenticated, the variant's first alternative, unless a role is given.
  ConnRole role;
};

enum class RoomKind : std::uint8_t { LiveShare = 0, AgentBridge = 1 };

struct TrafficSnapshot {
  std::uint64_t host_to_joiner_frames = 0;
  std::uint64_t host_to_joiner_bytes = 0;
  std::uint64_t joiner_to_host_frames = 0;
  std::uint64_t joiner_to_host_bytes = 0;
  bool operator==(const TrafficSnapshot&) const = default;
};

// The two slots of each array stand for the two values of Direction; snapshot() gives the same
// totals under named fields.
struct RoomTraffic {
  std::array<Counter, 2> frames{};
  std::array<Counter, 2> bytes{};
  void add(Direction direction, std::uint64_t length);
  TrafficSnapshot snapshot() const;
};

// An attachment starts at Offered; a file fetch starts at AwaitingOffer and reaches Offered when
// the host answers with a size. The first accepted credit moves either to Flowing, the sender's
// finish to Finished, and the receiver's result removes the transfer.
enum class TransferPhase : std::uint8_t { AwaitingOffer, Offered, Flowing, Finished };

struct Transfer {
  // Stays 0 for a fetch until the host's offer states the size.
  std::uint64_t size = 0;
  Instant started_at;
  Instant last_activity;
  ShareId transfer_id;
  std::uint64_t bytes = 0;
  // Index the next chunk must carry, which is also the number of chunks relayed so far;
  // window_start never passes it.
  std::uint32_t next_chunk = 0;
  // Chunks the receiver has acknowledged, counted from the start of the transfer.
  std::uint32_t window_start = 0;
  // Exclusive: a chunk is relayed only if its index is below this value. It is 0 until the first
  // credit, so nothing flows before that.
  std::uint32_t window_end = 0;
  // Tells which side sends the data, not which side asked: true for a fetch, although the joiner
  // requested it.
  bool from_host = false;
  TransferPhase phase = TransferPhase::Offered;
};

struct HeldFrame {
  FramePtr frame;
  std::uint64_t length = 0;
  std::uint64_t terminal_seq = 0;
};

struct Buffering {
  std::deque<HeldFrame> held;
  std::uint64_t max_frames = 0;
  std::uint64_t max_bytes = 0;
  std::uint64_t first_seq = 0;
  std::uint64_t last_seq = 0;
  std::uint64_t held_bytes = 0;
};
struct CaughtUp {
  std::uint64_t last_seq = 0;
};
struct Active {
  std::uint64_t last_seq = 0;
};
struct Failed {};
using BootstrapState = std::variant<Buffering, CaughtUp, Active, Failed>;

// The zero value is Receiving, not None, so a Joiner has to name None as its initial phase.
enum class SnapshotPhase : std::uint8_t { Receiving = 0, Complete = 1, None = 2 };

struct Joiner {
  std::optional<Transfer> transfer;
  // A new Joiner starts in Buffering, the first alternative, with both limits at 0 until they are
  // set.
  BootstrapState bootstrap;
  ShareId snapshot_id;
  std::uint64_t snapshot_seq = 0;
  std::uint64_t snapshot_size = 0;
  std::uint64_t snapshot_received = 0;
  std::uint32_t snapshot_next_chunk = 0;
  SnapshotPhase snapshot_phase = SnapshotPhase::None;
  Instant joined_at;
  Instant last_activity;
  std::uint64_t conn_id = 0;

  // False for Buffering, CaughtUp and Failed alike; CaughtUp is not yet enough to offer or fetch a
  // file.
  bool is_active() const { return std::holds_alternative<Active>(bootstrap); }
};

struct Room {
  Instant opened_at;
  Instant last_activity;
  std::optional<Instant> host_suspended_since;
  // Shared ownership keeps the counters alive for other holders after the room is erased. Null in
  // a default-constructed Room.
  std::shared_ptr<RoomTraffic> traffic;
  ShareIdMap<Joiner> joiners;
  relay::RouteSequenceMap route_sequences;
  ShareId sid;
  std::uint64_t host_conn_id = 0;
  std::array<std::uint8_t, 32> invite_digest{};
  std::array<std::uint8_t, 32> resume_digest{};
  std::uint64_t invite_rotations = 0;
  std::uint64_t last_terminal_seq = 0;
  // The transfer code checks against this room's limits, not those in BrokerState, so changing the
  // broker's values does not by itself alter a room that exists.
  std::uint64_t attachment_max_bytes = 0;
  std::uint32_t attachment_credit_chunks = 0;
  bool allow_input = false;
  RoomKind kind = RoomKind::LiveShare;
};

struct AbortedTransfer {
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  std::uint64_t bytes = 0;
  Duration duration{};
  TransferPhase phase = TransferPhase::Offered;
  std::uint64_t size = 0;
  std::uint64_t host_conn_id = 0;
  std::uint64_t joiner_conn_id = 0;
  AttachmentAbortReason reason = AttachmentAbortReason::Timeout;
  std::optional<ControlErrorCode> error_code;
  std::uint64_t error_recipient = 0;
};

struct BrokerState {
  ConnMap<ConnEntry> connections = make_conn_map<ConnEntry>();
  ShareIdMap<Room> rooms = make_share_id_map<Room>();
  std::uint64_t max_connections = 0;
  std::uint64_t max_rooms = 0;
  std::uint64_t max_joiners_per_room = 0;
  std::uint64_t data_queue_frames = 0;
  std::uint64_t data_queue_bytes = 0;
  std::uint64_t attachment_max_bytes = 0;
  std::uint32_t attachment_credit_chunks = 0;
};

// A "presence_changed" broadcast for a room.
struct PresenceBroadcast {
  ShareId sid;
  std::vector<std::uint64_t> recipients;
  std::vector<ClientPresence> presence;
};

// Joiners ordered by client_id.
std::vector<std::pair<ShareId, const Joiner*>> sorted_joiners(const Room& room);
std::vector<std::uint64_t> room_recipients(const Room& room);
std::vector<ClientPresence> room_presence(const Room& room);
void touch_connection(BrokerState& state, std::uint64_t conn_id, Instant now);
std::optional<PresenceBroadcast> activate_joiner(BrokerState& state, std::uint64_t conn_id,
                                                 const ShareId& sid, const ShareId& client_id, Instant now);
// A caller with no id to compare passes match false and an empty transfer_id. The result can be
// empty, so it must be tested before use.
std::optional<AbortedTransfer> take_joiner_transfer(Room& room, const ShareId& client_id, bool match,
                                                    const ShareId& transfer_id, AttachmentAbortReason reason,
                                                    std::optional<ControlErrorCode> code,
                                                    std::uint64_t recipient, Instant now);
RoleIndex lookup_role(const BrokerState& state, std::uint64_t conn_id);
// The connection's registry entry, if any.
const ConnEntry* find_connection(const BrokerState& state, std::uint64_t conn_id);
// Adds an Unauthenticated entry; refuses with invalid_message or rate_limited.
std::optional<ControlErrorCode> insert_connection(BrokerState& state, std::uint64_t conn_id, Instant now);

}  // namespace velbrin::broker
