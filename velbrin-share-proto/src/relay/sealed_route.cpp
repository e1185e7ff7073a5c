/*
 * Decides whether the readable route of a sealed frame is acceptable, step by step as more is
 * known. check_sealed_envelope needs the route and the ciphertext length alone;
 * verify_sealed_route adds the room, the bound sender and the stored sequence; check_sealed_route
 * then records that sequence. check_route_delivery asks whether an endpoint may receive the frame,
 * and check_payload_matches_route compares the payload with the route's copy of its fields. The
 * state behind the stale check is RouteSequenceMap, which holds the last recorded number per
 * sender and kind.
 */
#include "relay/sealed_route.h"

#include <fmt/format.h>

namespace velbrin::relay {
namespace {

using PayloadCheck = expected<void, SealedPayloadError>;
using FrameCheck = expected<void, SealedFrameError>;
using K = SealedPayloadKind;

FrameCheck refuse(SealedFrameError::Kind kind) { return fail(SealedFrameError::of(kind)); }

// Same values as kMaxChunkBytes and kMaxTerminalInputBytes, in the 32-bit type of byte_len. If
// they drifted apart, a payload could pass its own check and fail the route check, or the reverse.
constexpr std::uint32_t kRouteChunkLimit = 65536;
constexpr std::uint32_t kRouteInputLimit = 262144;

// Judges the length the route announces, since the data itself may still be encrypted at that
// point. metadata_matches compares it with the real size.
PayloadCheck check_byte_len(std::uint32_t byte_len, std::uint32_t limit) {
  if (byte_len == 0) return fail(SealedPayloadError::EmptyPayload);
  if (byte_len > limit) return fail(SealedPayloadError::ExceedsRouteLimit);
  return {};
}

PayloadCheck validate_metadata(const route::TerminalOutput& m) {
  if (m.terminal_seq == 0) return fail(SealedPayloadError::ZeroTerminalSequence);
  return check_byte_len(m.byte_len, kRouteChunkLimit);
}
PayloadCheck validate_metadata(const route::TerminalResize& m) {
  if (m.terminal_seq == 0) return fail(SealedPayloadError::ZeroTerminalSequence);
  return {};
}
PayloadCheck validate_metadata(const route::SnapshotHeader& m) {
  if (m.codec_version != kSnapshotCodecVersion || m.compressed_len < 1 ||
      m.compressed_len > kMaxSnapshotCompressedBytes) {
    return fail(SealedPayloadError::InvalidSnapshotMetadata);
  }
  return {};
}
PayloadCheck validate_metadata(const route::SnapshotChunk& m) {
  return check_byte_len(m.byte_len, kRouteChunkLimit);
}
PayloadCheck validate_metadata(const route::SnapshotComplete& m) {
  if (m.chunk_count == 0) return fail(SealedPayloadError::InvalidSnapshotMetadata);
  return {};
}
PayloadCheck validate_metadata(const route::TerminalInput& m) {
  return check_byte_len(m.byte_len, kRouteInputLimit);
}
PayloadCheck validate_metadata(const route::AttachmentOffer& m) {
  if (m.size > kMaxAttachmentBytes) return fail(SealedPayloadError::AttachmentTooLarge);
  return {};
}
PayloadCheck validate_metadata(const route::TransferChunk& m) {
  return check_byte_len(m.byte_len, kRouteChunkLimit);
}
PayloadCheck validate_metadata(const route::TransferCredit& m) {
  if (m.credit_chunks > 64) return fail(SealedPayloadError::InvalidAttachmentMetadata);
  return {};
}
// An absent size goes with a refusal and passes; metadata_matches ties its presence to the answer.
PayloadCheck validate_metadata(const route::FileFetchOffer& m) {
  if (m.size && *m.size > kMaxAttachmentBytes) return fail(SealedPayloadError::AttachmentTooLarge);
  return {};
}
// Catches metadata types without an overload of their own, such as route::TransferFinish, and
// accepts them. A new type lands here silently, so add an overload if its fields have limits.
template <class M>
PayloadCheck validate_metadata(const M&) {
  return {};
}

// The transfer kinds are listed here although joiners may send them too, because transfers run in
// both directions. A kind not listed is refused, so a new one stays closed to the host until
// added.
bool host_may_send(K k) {
  switch (k) {
    case K::SessionMetadata:
    case K::TerminalOutput:
    case K::TerminalResize:
    case K::SnapshotHeader:
    case K::SnapshotChunk:
    case K::SnapshotComplete:
    case K::TransferChunk:
    case K::TransferFinish:
    case K::TransferCredit:
    case K::TransferResult:
    case K::FileFetchOffer:
    case K::BridgeExecuteRequest:
    case K::BridgeFileRequest:
    case K::BridgeCancelRequest:
      return true;
    default:
      return false;
  }
}

// Kinds that need no look at the metadata. None of them is in the host's list, so a host sending
// TerminalInput is refused.
bool joiner_may_send_always(K k) {
  switch (k) {
    case K::SnapshotAck:
    case K::TerminalInput:
    case K::AttachmentOffer:
    case K::FileFetchRequest:
    case K::BridgeCapabilities:
    case K::BridgeExecutionEvent:
    case K::BridgeExecutionReport:
      return true;
    default:
      return false;
  }
}

// The joiner a route names, for the kinds that name one.
std::optional<ShareId> addressed_client(const RouteMetadata& metadata) {
  return std::visit(
      [](const auto& m) -> std::optional<ShareId> {
        // Chosen at compile time for each metadata type: one with a client_id member yields it,
        // any other yields no value. The member's name is therefore part of the contract; under
        // another name the kind would count as unaddressed.
        if constexpr (requires { m.client_id; }) {
          return m.client_id;
        } else {
          return std::nullopt;
        }
      },
      metadata);
}

bool role_allowed(const SealedRoute& route) {
  if (std::holds_alternative<HostRole>(route.sender)) return host_may_send(route.kind);
  if (joiner_may_send_always(route.kind)) return true;
  const auto& joiner = std::get<JoinerRole>(route.sender);
  switch (route.kind) {
    case K::TransferChunk:
    case K::TransferFinish:
    case K::TransferCredit:
    case K::TransferResult:
      // A joiner may send transfer messages just under its own id. An empty optional never equals
      // an id, so a route that names nobody is refused.
      return addressed_client(route.metadata) == joiner.client_id;
    default:
      return false;
  }
}

// The comparison is made in the wider type, so with a 64-bit size_t a size of 4294967297 is not
// cut down to match an announced 1.
bool fits_u32(std::size_t n, std::uint32_t expected) { return n <= UINT32_MAX && n == expected; }

bool metadata_matches(const payload::SessionMetadata&, const route::SessionMetadata&) { return true; }
bool metadata_matches(const payload::TerminalOutput& p, const route::TerminalOutput& m) {
  return p.terminal_seq == m.terminal_seq && fits_u32(p.data.size(), m.byte_len);
}
bool metadata_matches(const payload::TerminalResize& p, const route::TerminalResize& m) {
  return p.terminal_seq == m.terminal_seq;
}
bool metadata_matches(const payload::SnapshotHeader& p, const route::SnapshotHeader& m) {
  return p.snapshot_id == m.snapshot_id && p.terminal_seq == m.terminal_seq &&
         p.descriptor.codec_version == m.codec_version && p.descriptor.compressed_len == m.compressed_len;
}
bool metadata_matches(const payload::SnapshotChunk& p, const route::SnapshotChunk& m) {
  return p.snapshot_id == m.snapshot_id && p.chunk_index == m.chunk_index &&
         fits_u32(p.data.size(), m.byte_len);
}
bool metadata_matches(const payload::SnapshotComplete& p, const route::SnapshotComplete& m) {
  return p.snapshot_id == m.snapshot_id && p.chunk_count == m.chunk_count;
}
bool metadata_matches(const payload::SnapshotAck& p, const route::SnapshotAck& m) {
  return p.snapshot_id == m.snapshot_id && p.terminal_seq == m.terminal_seq;
}
bool metadata_matches(const payload::TerminalInput& p, const route::TerminalInput& m) {
  return fits_u32(p.data.size(), m.byte_len);
}
bool metadata_matches(const payload::AttachmentOffer& p, const route::AttachmentOffer& m) {
  return p.transfer_id == m.transfer_id && p.size == m.size;
}
bool metadata_matches(const payload::TransferChunk& p, const route::TransferChunk& m) {
  return p.transfer_id == m.transfer_id && p.chunk_index == m.chunk_index &&
         fits_u32(p.data.size(), m.byte_len);
}
bool metadata_matches(const payload::TransferFinish& p, const route::TransferFinish& m) {
  return p.transfer_id == m.transfer_id;
}
bool metadata_matches(const payload::TransferCredit& p, const route::TransferCredit& m) {
  return p.transfer_id == m.transfer_id && p.acknowledged_chunks == m.acknowledged_chunks &&
         p.credit_chunks == m.credit_chunks;
}
bool metadata_matches(const payload::TransferResult& p, const route::TransferResult& m) {
  return p.transfer_id == m.transfer_id;
}
bool metadata_matches(const payload::FileFetchRequest& p, const route::FileFetchRequest& m) {
  return p.transfer_id == m.transfer_id;
}
bool metadata_matches(const payload::FileFetchOffer& p, const route::FileFetchOffer& m) {
  if (p.transfer_id != m.transfer_id) return false;
  // An offer of 500 bytes needs a route size of 500, and an empty file needs 0 rather than no
  // size. With a refusal, any size in the route is a mismatch.
  if (const auto* offer = std::get_if<FileOffer>(&p.answer)) return m.size == offer->size;
  return !m.size.has_value();
}
// Needed because std::visit instantiates every pairing of payload and metadata types. It returns
// true even for pairs of different kinds, so the variant indexes must be compared before the
// visit. Bridge kinds also end up here and have nothing compared.
template <class P, class M>
bool metadata_matches(const P&, const M&) {
  return true;
}

}  // namespace

// The cast holds only while SealedPayloadKind numbers its values in the order of the SealedPayload
// alternatives.
SealedPayloadKind payload_kind(const SealedPayload& payload) { return static_cast<K>(payload.index()); }

std::string SealedFrameError::text() const {
  switch (kind) {
    case Kind::FrameTooLarge:
      return "sealed frame exceeds the protocol limit";
    case Kind::InvalidPrefix:
      return "sealed frame has an invalid prefix";
    case Kind::VersionMismatch:
      return fmt::format("share protocol version mismatch (expected {}, received {})", expected, received);
    case Kind::EnvelopeEncoding:
      return "sealed envelope is not valid compact encoding";
    case Kind::TrailingData:
      return "sealed envelope contains trailing data";
    case Kind::StaleSequence:
      return "sealed route sequence is stale or invalid";
    case Kind::RoleNotAllowed:
      return "sealed route is not valid for the authenticated sender role";
    case Kind::WrongRoom:
      return "sealed envelope belongs to a different room";
    case Kind::SenderMismatch:
      return "sealed envelope sender does not match the bound connection";
    case Kind::NotDeliverable:
      return "sealed envelope is not deliverable to this endpoint";
    case Kind::InvalidMetadata:
      return "sealed envelope metadata is invalid";
    case Kind::Plaintext:
      return std::string(plaintext.text());
    case Kind::Payload:
      return std::string(sealed_payload_error_text(payload));
    case Kind::Crypto:
      return std::string(seal_crypto_error_text(crypto));
  }
  return "sealed frame is invalid";
}

// Each sender has a separate sequence per kind. The leading flag tells a host key from a joiner
// key whatever the id bytes are, and forget_joiner relies on it to leave host entries alone.
RouteSequenceMap::Key RouteSequenceMap::key(const SenderRole& sender, SealedPayloadKind kind) {
  if (const auto* joiner = std::get_if<JoinerRole>(&sender)) {
    return {true, joiner->client_id.bytes, static_cast<std::uint8_t>(kind)};
  }
  return {false, {}, static_cast<std::uint8_t>(kind)};
}

std::optional<std::uint64_t> RouteSequenceMap::lookup(const SenderRole& sender,
                                                      SealedPayloadKind kind) const {
  auto it = last_.find(key(sender, kind));
  if (it == last_.end()) return std::nullopt;
  return it->second;
}

// Overwrites without comparing, so a lower number would move the mark backwards; verify first, as
// check_sealed_route does.
void RouteSequenceMap::record(const SenderRole& sender, SealedPayloadKind kind, std::uint64_t sequence) {
  last_[key(sender, kind)] = sequence;
}

// Drops the entries of all kinds for this joiner. Its next frame may then start again at 1.
void RouteSequenceMap::forget_joiner(const ShareId& client_id) {
  std::erase_if(last_, [&](const auto& item) {
    return std::get<0>(item.first) && std::get<1>(item.first) == client_id.bytes;
  });
}

std::optional<std::uint64_t> lookup_route_sequence(const RouteSequenceMap& map, const SenderRole& sender,
                                                   SealedPayloadKind kind) {
  return map.lookup(sender, kind);
}

void record_route_sequence(RouteSequenceMap& map, const SenderRole& sender, SealedPayloadKind kind,
                           std::uint64_t sequence) {
  map.record(sender, kind, sequence);
}

// Returns the number after the last one issued, so 4 is followed by 5, and zero, which
// check_sealed_envelope would refuse, is never handed out. After UINT64_MAX it keeps returning no
// value instead of wrapping. Each kind counts separately.
std::optional<std::uint64_t> RouteSequenceCounter::next(SealedPayloadKind kind) {
  auto& last = last_.at(static_cast<std::size_t>(kind));
  if (last == UINT64_MAX) return std::nullopt;
  return ++last;
}

expected<void, SealedPayloadError> validate_route_metadata(const RouteMetadata& metadata) {
  return std::visit([](const auto& m) { return validate_metadata(m); }, metadata);
}

expected<void, SealedFrameError> check_sealed_envelope(const SealedRoute& route,
                                                       std::uint64_t ciphertext_len) {
  if (route.sequence == 0) return refuse(SealedFrameError::Kind::StaleSequence);
  // kind and metadata are stored separately and must agree before role_allowed runs, which takes
  // the kind from one and the joiner from the other.
  if (route.metadata.index() != static_cast<std::size_t>(route.kind)) {
    return refuse(SealedFrameError::Kind::InvalidMetadata);
  }
  if (auto ok = validate_route_metadata(route.metadata); !ok) return fail(SealedFrameError::of(ok.error()));
  if (!role_allowed(route)) return refuse(SealedFrameError::Kind::RoleNotAllowed);
  if (ciphertext_len > kMaxSealedBytes) return refuse(SealedFrameError::Kind::FrameTooLarge);
  // The Poly1305 tag alone takes 16 bytes, so anything shorter cannot be a complete ciphertext.
  if (ciphertext_len < 16) return refuse(SealedFrameError::Kind::InvalidMetadata);
  return {};
}

expected<void, SealedFrameError> check_route_delivery(const SealedRoute& route, const ShareId& room_id,
                                                      const SenderRole& endpoint) {
  if (route.room_id != room_id) return refuse(SealedFrameError::Kind::WrongRoom);
  if (std::holds_alternative<JoinerRole>(route.sender)) {
    if (!std::holds_alternative<HostRole>(endpoint)) return refuse(SealedFrameError::Kind::NotDeliverable);
    return {};
  }
  const auto* joiner = std::get_if<JoinerRole>(&endpoint);
  if (joiner == nullptr) return refuse(SealedFrameError::Kind::NotDeliverable);
  switch (route.kind) {
    case K::SessionMetadata:
    case K::TerminalOutput:
    case K::TerminalResize:
      return {};
    default:
      // Beyond the three broadcast kinds above, the route must name this joiner; a route with no
      // joiner compares unequal and is refused.
      if (addressed_client(route.metadata) != joiner->client_id) {
        return refuse(SealedFrameError::Kind::NotDeliverable);
      }
      return {};
  }
}

// Takes the map as const, so a caller can verify first, decrypt, and record the sequence only once
// the payload has opened.
expected<void, SealedFrameError> verify_sealed_route(const RouteSequenceMap& map, const ShareId& room_id,
                                                     const SenderRole& bound_sender, const SealedRoute& route,
                                                     std::uint64_t ciphertext_len) {
  if (auto ok = check_sealed_envelope(route, ciphertext_len); !ok) return ok;
  if (route.room_id != room_id) return refuse(SealedFrameError::Kind::WrongRoom);
  if (route.sender != bound_sender) return refuse(SealedFrameError::Kind::SenderMismatch);
  // Numbers must rise but may skip: after 7, another 7 is refused and 9 is accepted; once 9 is
  // recorded, 8 is too late. Without an entry, any nonzero number passes.
  if (auto last = map.lookup(route.sender, route.kind); last && route.sequence <= *last) {
    return refuse(SealedFrameError::Kind::StaleSequence);
  }
  return {};
}

// Records only when all checks have passed, so a refused frame does not advance the mark. A second
// call with the same route fails as stale.
expected<void, SealedFrameError> check_sealed_route(RouteSequenceMap& map, const ShareId& room_id,
                                                    const SenderRole& bound_sender, const SealedRoute& route,
                                                    std::uint64_t ciphertext_len) {
  if (auto ok = verify_sealed_route(map, room_id, bound_sender, route, ciphertext_len); !ok) return ok;
  map.record(route.sender, route.kind, route.sequence);
  return {};
}

expected<void, SealedPayloadError> check_payload_matches_route(const SealedPayload& payload,
                                                               const RouteMetadata& metadata) {
  if (auto ok = validate_sealed_payload(payload); !ok) return ok;
  if (auto ok = validate_route_metadata(metadata); !ok) return ok;
  if (payload.index() != metadata.index()) return fail(SealedPayloadError::RouteKindMismatch);
  const bool matches =
      std::visit([](const auto& p, const auto& m) { return metadata_matches(p, m); }, payload, metadata);
  if (!matches) return fail(SealedPayloadError::RouteMetadataMismatch);
  return {};
}

std::string TerminalSequenceError::text() const {
  if (kind == Kind::Exhausted) return "terminal event sequence is exhausted";
  return fmt::format("unexpected terminal sequence (expected {}, received {})", expected, received);
}

// Stricter than the route sequences: no gap is allowed. With 41 applied, 42 passes, while 41 and
// 43 are refused with 42 as the expected number. The caller advances last_applied itself.
expected<void, TerminalSequenceError> check_terminal_sequence(std::uint64_t last_applied,
                                                              std::uint64_t received) {
  // Tested first, because adding one to the largest value would wrap to zero.
  if (last_applied == UINT64_MAX) return fail(TerminalSequenceError{TerminalSequenceError::Kind::Exhausted});
  if (received != last_applied + 1) {
    return fail(TerminalSequenceError{TerminalSequenceError::Kind::Unexpected, last_applied + 1, received});
  }
  return {};
}

}  // namespace velbrin::relay
