/*
 * Models the unencrypted part of an envelope as plain values: a SealedRoute names the room,
 * sender, kind and sequence, plus one metadata struct picked by payload kind. A sender draws its
 * sequence numbers from RouteSequenceCounter, and a receiver keeps the last one per sender and
 * kind in a RouteSequenceMap. The check functions compare a route with that map, the room, the
 * bound sender and the ciphertext length, and report a refusal as a SealedFrameError. Terminal
 * events have a second, separate ordering check that works on terminal sequences instead of route
 * sequences.
 */
#pragma once

// The clear route header of a sealed envelope, the rules it must satisfy, and the checks the
// broker and the endpoints apply with it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "base/expected.h"
#include "relay/compact.h"
#include "relay/identifiers.h"
#include "relay/sealed_payload.h"

namespace velbrin::relay {

// Carries no id, so any two host roles compare equal. It is also the first alternative of
// SenderRole, which makes a default-constructed sender the host.
struct HostRole {
  bool operator==(const HostRole&) const = default;
};
// Two joiner roles are equal only when their client ids are equal.
struct JoinerRole {
  ShareId client_id;
  bool operator==(const JoinerRole&) const = default;
};
// Who sealed an envelope, or who is opening one.
using SenderRole = std::variant<HostRole, JoinerRole>;

// Values run from 0 to 20 in the same order as the alternatives of RouteMetadata: TransferChunk is
// 9 here and index 9 there. A kind added, removed or moved in one list needs the same change in
// the other.
enum class SealedPayloadKind : std::uint8_t {
  SessionMetadata,
  TerminalOutput,
  TerminalResize,
  SnapshotHeader,
  SnapshotChunk,
  SnapshotComplete,
  SnapshotAck,
  TerminalInput,
  AttachmentOffer,
  TransferChunk,
  TransferFinish,
  TransferCredit,
  TransferResult,
  FileFetchRequest,
  FileFetchOffer,
  BridgeCapabilities,
  BridgeExecuteRequest,
  BridgeExecutionEvent,
  BridgeFileRequest,
  BridgeExecutionReport,
  BridgeCancelRequest,
};

// Derives the kind from the payload itself, so a sender can fill SealedRoute::kind without
// choosing it by hand.
SealedPayloadKind payload_kind(const SealedPayload& payload);

// Broker-visible values of a route, one variant per payload kind (same names, same order).
namespace route {
// Empty on purpose of type: the route then shows only room, sender, kind and sequence for this
// payload.
struct SessionMetadata {
  bool operator==(const SessionMetadata&) const = default;
};
struct TerminalOutput {
  std::uint64_t terminal_seq = 0;
  std::uint32_t byte_len = 0;
  bool operator==(const TerminalOutput&) const = default;
};
struct TerminalResize {
  std::uint64_t terminal_seq = 0;
  bool operator==(const TerminalResize&) const = default;
};
// The snapshot and client ids recur in the chunk and complete routes, which lets the pieces of one
// joiner's snapshot be matched without opening them.
struct SnapshotHeader {
  ShareId snapshot_id;
  ShareId client_id;
  std::uint64_t terminal_seq = 0;
  std::uint16_t codec_version = 0;
  std::uint64_t compressed_len = 0;
  bool operator==(const SnapshotHeader&) const = default;
};
struct SnapshotChunk {
  ShareId snapshot_id;
  ShareId client_id;
  std::uint32_t chunk_index = 0;
  std::uint32_t byte_len = 0;
  bool operator==(const SnapshotChunk&) const = default;
};
struct SnapshotComplete {
  ShareId snapshot_id;
  ShareId client_id;
  std::uint32_t chunk_count = 0;
  bool operator==(const SnapshotComplete&) const = default;
};
struct SnapshotAck {
  // Has no client_id, unlike the other snapshot routes; when a joiner sends it, the id is found in
  // the route's sender.
  ShareId snapshot_id;
  std::uint64_t terminal_seq = 0;
  bool operator==(const SnapshotAck&) const = default;
};
struct TerminalInput {
  std::uint32_t byte_len = 0;
  bool operator==(const TerminalInput&) const = default;
};
struct AttachmentOffer {
  ShareId transfer_id;
  std::uint64_t size = 0;
  bool operator==(const AttachmentOffer&) const = default;
};
struct TransferChunk {
  ShareId transfer_id;
  ShareId client_id;
  std::uint32_t chunk_index = 0;
  std::uint32_t byte_len = 0;
  bool operator==(const TransferChunk&) const = default;
};
struct TransferFinish {
  ShareId transfer_id;
  ShareId client_id;
  bool operator==(const TransferFinish&) const = default;
};
// Holds two separate counts, chunks acknowledged and chunks credited, so neither has to be worked
// out from the other.
struct TransferCredit {
  ShareId transfer_id;
  ShareId client_id;
  std::uint32_t acknowledged_chunks = 0;
  std::uint32_t credit_chunks = 0;
  bool operator==(const TransferCredit&) const = default;
};
struct TransferResult {
  ShareId transfer_id;
  ShareId client_id;
  bool operator==(const TransferResult&) const = default;
};
struct FileFetchRequest {
  ShareId transfer_id;
  bool operator==(const FileFetchRequest&) const = default;
};
struct FileFetchOffer {
  ShareId transfer_id;
  ShareId client_id;
  // An absent size stays distinct from a size of zero, which is a real value for an empty file.
  std::optional<std::uint64_t> size;
  bool operator==(const FileFetchOffer&) const = default;
};
struct BridgeCapabilities {
  bool operator==(const BridgeCapabilities&) const = default;
};
struct BridgeExecuteRequest {
  ShareId client_id;
  bool operator==(const BridgeExecuteRequest&) const = default;
};
// Names no client, in contrast to the execute, file and cancel requests, which each carry a
// client_id.
struct BridgeExecutionEvent {
  bool operator==(const BridgeExecutionEvent&) const = default;
};
struct BridgeFileRequest {
  ShareId client_id;
  bool operator==(const BridgeFileRequest&) const = default;
};
struct BridgeExecutionReport {
  bool operator==(const BridgeExecutionReport&) const = default;
};
struct BridgeCancelRequest {
  ShareId client_id;
  bool operator==(const BridgeCancelRequest&) const = default;
};
}  // namespace route

using RouteMetadata =
    std::variant<route::SessionMetadata, route::TerminalOutput, route::TerminalResize, route::SnapshotHeader,
                 route::SnapshotChunk, route::SnapshotComplete, route::SnapshotAck, route::TerminalInput,
                 route::AttachmentOffer, route::TransferChunk, route::TransferFinish, route::TransferCredit,
                 route::TransferResult, route::FileFetchRequest, route::FileFetchOffer,
                 route::BridgeCapabilities, route::BridgeExecuteRequest, route::BridgeExecutionEvent,
                 route::BridgeFileRequest, route::BridgeExecutionReport, route::BridgeCancelRequest>;

// Kind and metadata are stored side by side and the type does not tie them together, so code that
// builds a route must set both to match. The defaults do agree: SessionMetadata is both the
// default kind and the first metadata alternative.
struct SealedRoute {
  ShareId room_id;
  SenderRole sender;
  SealedPayloadKind kind = SealedPayloadKind::SessionMetadata;
  // Counters start at 1, so the default 0 is lower than any number a RouteSequenceCounter hands
  // out.
  std::uint64_t sequence = 0;
  RouteMetadata metadata;
  bool operator==(const SealedRoute&) const = default;
};

// The kind tells which detail field has meaning; the rest keep their defaults. Equality compares
// every field, so a detail set for an unrelated kind would make two otherwise equal errors differ.
struct SealedFrameError {
  enum class Kind : std::uint8_t {
    FrameTooLarge,
    InvalidPrefix,
    VersionMismatch,
    EnvelopeEncoding,
    TrailingData,
    StaleSequence,
    RoleNotAllowed,
    WrongRoom,
    SenderMismatch,
    NotDeliverable,
    InvalidMetadata,
    Plaintext,
    Payload,
    Crypto,
  };
  // Must stay the first member, because the of() helpers build the error with
  // SealedFrameError{kind}, which fills members in declaration order.
  Kind kind = Kind::FrameTooLarge;
  std::uint16_t expected = 0;  // VersionMismatch
  std::uint16_t received = 0;  // VersionMismatch
  CompactDecodeError encoding = CompactDecodeError::Truncated;
  SealedPlaintextError plaintext;
  SealedPayloadError payload = SealedPayloadError::EmptyPayload;
  SealCryptoError crypto = SealCryptoError::AuthenticationFailed;

  bool operator==(const SealedFrameError&) const = default;
  std::string text() const;

  static SealedFrameError of(Kind kind) { return SealedFrameError{kind}; }
  // This and the overloads below pick the kind from the type of the error passed in, so kind and
  // detail are set together.
  static SealedFrameError of(SealedPayloadError error) {
    SealedFrameError e{Kind::Payload};
    e.payload = error;
    return e;
  }
  static SealedFrameError of(SealedPlaintextError error) {
    SealedFrameError e{Kind::Plaintext};
    e.plaintext = error;
    return e;
  }
  static SealedFrameError of(SealCryptoError error) {
    SealedFrameError e{Kind::Crypto};
    e.crypto = error;
    return e;
  }
  static SealedFrameError of(CompactDecodeError error) {
    SealedFrameError e{Kind::EnvelopeEncoding};
    e.encoding = error;
    return e;
  }
};

// The last accepted route sequence per (sender, kind).
class RouteSequenceMap {
 public:
  // An empty result means nothing has been recorded for that pair, which a plain zero could not
  // tell apart from a recorded 0.
  std::optional<std::uint64_t> lookup(const SenderRole& sender, SealedPayloadKind kind) const;
  void record(const SenderRole& sender, SealedPayloadKind kind, std::uint64_t sequence);
  // Drops every sequence of a joiner that has left, so the map stays as small as the room.
  void forget_joiner(const ShareId& client_id);
  // Counts sender and kind pairs, not senders: one joiner recorded under three kinds adds three
  // entries.
  std::size_t size() const { return last_.size(); }
  bool operator==(const RouteSequenceMap&) const = default;

 private:
  using Key = std::tuple<bool, std::array<std::uint8_t, kShareIdBytes>, std::uint8_t>;
  // Flattens a role and kind into a tuple that std::map can order, since the role types define
  // only equality. Tuples compare from left to right, so keys that share their first two parts lie
  // next to each other.
  static Key key(const SenderRole& sender, SealedPayloadKind kind);
  std::map<Key, std::uint64_t> last_;
};

std::optional<std::uint64_t> lookup_route_sequence(const RouteSequenceMap& map, const SenderRole& sender,
                                                   SealedPayloadKind kind);
void record_route_sequence(RouteSequenceMap& map, const SenderRole& sender, SealedPayloadKind kind,
                           std::uint64_t sequence);

// A sender's per-kind counters: 1, 2, 3, ... and never wrapping.
class RouteSequenceCounter {
 public:
  // The next sequence for the kind, or none once the kind's counter is exhausted.
  std::optional<std::uint64_t> next(SealedPayloadKind kind);

 private:
  // The braces zero every slot, which is what makes the first number of each kind 1.
  std::array<std::uint64_t, kSealedPayloadKinds> last_{};
};

// Sees the metadata alone, without the route's kind, so it cannot notice a mismatch between the
// two.
expected<void, SealedPayloadError> validate_route_metadata(const RouteMetadata& metadata);
// Needs neither a room nor a sequence map: the route and the ciphertext length are its only
// inputs.
expected<void, SealedFrameError> check_sealed_envelope(const SealedRoute& route,
                                                       std::uint64_t ciphertext_len);
// Takes no sequence map, so passing this check says nothing about whether the route is stale.
expected<void, SealedFrameError> check_route_delivery(const SealedRoute& route, const ShareId& room_id,
                                                      const SenderRole& endpoint);
// The checks of check_sealed_route without recording the sequence: for a caller that records it
// only once the frame has been accepted.
expected<void, SealedFrameError> verify_sealed_route(const RouteSequenceMap& map, const ShareId& room_id,
                                                     const SenderRole& bound_sender, const SealedRoute& route,
                                                     std::uint64_t ciphertext_len);
// Takes the map by mutable reference because it also records the sequence. A caller that uses
// verify_sealed_route instead has to record it after accepting the frame, or the map would not
// know that number was used.
expected<void, SealedFrameError> check_sealed_route(RouteSequenceMap& map, const ShareId& room_id,
                                                    const SenderRole& bound_sender, const SealedRoute& route,
                                                    std::uint64_t ciphertext_len);
expected<void, SealedPayloadError> check_payload_matches_route(const SealedPayload& payload,
                                                               const RouteMetadata& metadata);

// Example: with last_applied at 7, only 8 is accepted; a repeated 7 or a skipped-to 9 is refused.
struct TerminalSequenceError {
  enum class Kind : std::uint8_t { Exhausted, Unexpected };
  Kind kind = Kind::Exhausted;
  std::uint64_t expected = 0;
  std::uint64_t received = 0;
  bool operator==(const TerminalSequenceError&) const = default;
  std::string text() const;
};

// A joiner applies terminal event `received` only right after `last_applied`.
expected<void, TerminalSequenceError> check_terminal_sequence(std::uint64_t last_applied,
                                                              std::uint64_t received);

}  // namespace velbrin::relay
