/*
 * Declares the room transitions as free functions on BrokerState, with the structs in which they
 * report back. A refusal is a ControlErrorCode; a success carries its own lists and ids instead of
 * pointers into the state, so a caller can release the state lock before it logs and sends, as
 * run_shutdown_sequence does. Opening a room and rotating its invite take digests, whereas join,
 * probe and resume take the raw token.
 */
#pragma once

// Room lifecycle: the state transitions behind open, join, probe, resume, invite rotation,
// departures and closes. Every operation runs under the `state` lock, never waits and returns
// what changed for the caller to log, count and send.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "broker/state.h"
#include "relay/sealed_route.h"

namespace velbrin::broker {

using Digest = std::array<std::uint8_t, 32>;

// Digest is an alias for the 32-byte array type that tokens use too, so the compiler accepts a raw
// token where a digest is expected. Check which of the two a function wants at the call.
Digest sha256_digest(const std::array<std::uint8_t, 32>& token);
// Constant-time comparison of two digests.
bool digests_equal(const Digest& a, const Digest& b);

struct JoinAccepted {
  std::vector<std::uint64_t> recipients;
  std::vector<ClientPresence> presence;
  ShareId sid;
  ShareId client_id;
  std::uint64_t host_conn_id = 0;
};

struct Displacement {
  std::uint64_t old_host_conn_id = 0;
  std::vector<std::uint64_t> removed_joiners;
  std::vector<AbortedTransfer> aborted;
};

struct ResumeAccepted {
  ShareId sid;
  std::uint64_t conn_id = 0;
  std::optional<Displacement> displacement;
};

// Because reason starts as HostStopped, code that fills this must set it for any other cause.
struct ClosedRoom {
  std::vector<std::uint64_t> joiner_conn_ids;
  std::vector<AbortedTransfer> aborted;
  Duration duration{};
  ShareId sid;
  std::uint64_t host_conn_id = 0;
  TrafficSnapshot traffic;
  CloseReason reason = CloseReason::HostStopped;
};

// First alternative of DepartureOutcome, so a default-constructed outcome reports no change.
struct NothingChanged {};
// A joiner holds at most one transfer, hence the optional here, whereas HostSuspended carries a
// list because several joiners can go at once.
struct JoinerLeft {
  std::optional<AbortedTransfer> aborted;
  ShareId sid;
  ShareId client_id;
  std::vector<std::uint64_t> recipients;
  std::vector<ClientPresence> presence;
  std::uint64_t host_conn_id = 0;
};
struct HostSuspended {
  ShareId sid;
  std::uint64_t host_conn_id = 0;
  std::vector<std::uint64_t> removed_joiners;
  std::vector<AbortedTransfer> aborted;
};
struct RoomClosed {
  ClosedRoom room;
};
using DepartureOutcome = std::variant<NothingChanged, JoinerLeft, HostSuspended, RoomClosed>;

struct SuspendResult {
  std::vector<std::uint64_t> removed_joiners;
  std::vector<AbortedTransfer> aborted;
};

// The returned value is the refusal, so an empty optional means success. In close_room the sense
// is reversed: a value there is the closed room.
std::optional<ControlErrorCode> open_room(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                          const Digest& invite_digest, const Digest& resume_digest,
                                          bool allow_input, RoomKind kind, Instant now);
expected<JoinAccepted, ControlErrorCode> join_room(BrokerState& state, std::uint64_t conn_id,
                                                   const ShareId& sid,
                                                   const std::array<std::uint8_t, 32>& token, RoomKind kind,
                                                   const ShareId& client_id, Instant now);
// Check the expected before its bool, since a held false is still an answer and not a
// ControlErrorCode.
expected<bool, ControlErrorCode> probe_room(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                            const std::array<std::uint8_t, 32>& token);
expected<ResumeAccepted, ControlErrorCode> resume_room(BrokerState& state, std::uint64_t conn_id,
                                                       const ShareId& sid,
                                                       const std::array<std::uint8_t, 32>& resume_token,
                                                       std::uint64_t last_terminal_seq, Instant now);
std::optional<ControlErrorCode> rotate_invite(BrokerState& state, std::uint64_t conn_id, const ShareId& sid,
                                              const Digest& new_digest, Instant now);
expected<ClosedRoom, ControlErrorCode> close_host_room(BrokerState& state, std::uint64_t conn_id,
                                                       const ShareId& sid, CloseReason reason, Instant now);
std::optional<ClosedRoom> close_room(BrokerState& state, const ShareId& sid, CloseReason reason, Instant now);
DepartureOutcome remove_connection(BrokerState& state, std::uint64_t conn_id, CloseReason reason,
                                   Instant now);
SuspendResult suspend_host(Room& room, Instant now);
std::optional<AbortedTransfer> abort_host_transfer(BrokerState& state, std::uint64_t conn_id,
                                                   const relay::SealedRoute& route, Instant now);
// Every room closed with broker_shutdown, in ascending sid order.
std::vector<ClosedRoom> close_all_rooms(BrokerState& state, Instant now);

}  // namespace velbrin::broker
