/*
 * Declares the records that travel inside the encrypted part of a frame and joins them in one
 * variant, together with their size limits and error types. The structs are plain values that can
 * hold out-of-range data; the limits apply when validate_sealed_payload runs, which
 * encode_sealed_plaintext does before writing and decode_sealed_plaintext after reading. Ids such
 * as snapshot_id and transfer_id tie the messages of one exchange together. Several fields also
 * appear in the frame's readable route, and check_payload_matches_route compares the two copies.
 */
#pragma once

// The end-to-end encrypted payloads of sealed frames: 21 kinds, their compact encoding and the
// validation both ends apply.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/expected.h"
#include "relay/box.h"
#include "relay/bridge_records.h"
#include "relay/compact.h"
#include "relay/control_codes.h"
#include "relay/identifiers.h"
#include "relay/secure_memory.h"
#include "relay/snapshot_descriptor.h"

namespace velbrin::relay {

// Inclusive limit for the encoded plaintext, and also the largest ciphertext length that
// check_sealed_envelope accepts.
inline constexpr std::size_t kMaxSealedBytes = 524288;
// Limits the data of terminal output, snapshot chunks and transfer chunks, and is the divisor for
// the chunk count in TransferFinish. kRouteChunkLimit in sealed_route.cpp repeats the number for
// the announced lengths, so the two must change together.
inline constexpr std::size_t kMaxChunkBytes = 65536;
// Matches kRouteInputLimit in sealed_route.cpp. It has to stay below kMaxSealedBytes, because the
// whole encoded payload must fit there.
inline constexpr std::size_t kMaxTerminalInputBytes = 262144;
// 20 MiB, or 320 full chunks of kMaxChunkBytes.
inline constexpr std::uint64_t kMaxAttachmentBytes = 20971520;

using Sha256Digest = std::array<std::uint8_t, 32>;

enum class SessionLocationKind : std::uint8_t { Local, Wsl, Ssh, Other };
// One of the two kinds of attachment a joiner may offer (indexes 0 and 1); carried unchanged.
enum class AttachmentKind : std::uint8_t {};
// How the terminal's link detection classified the clicked text (indexes 0 to 5); 0 is a web
// link, which a joiner opens itself instead of requesting it.
enum class LinkKind : std::uint8_t { Web = 0 };

struct SessionWorktree {
  std::string name;
  std::string repo;
  bool operator==(const SessionWorktree&) const = default;
};

// Just the branch and worktree texts are validated; the flag and the counts are carried as the
// sender gave them.
struct SessionGitFacts {
  std::string branch;
  bool dirty = false;
  std::uint32_t changed = 0;
  std::uint32_t staged = 0;
  std::uint32_t insertions = 0;
  std::uint32_t deletions = 0;
  std::uint32_t ahead = 0;
  std::uint32_t behind = 0;
  std::optional<SessionWorktree> worktree;
  bool operator==(const SessionGitFacts&) const = default;
};

// No rule relates the two numbers, so code that computes a ratio must allow for a zero limit and
// for use above the limit.
struct SessionTokens {
  std::uint64_t used_tokens = 0;
  std::uint64_t limit_tokens = 0;
  bool operator==(const SessionTokens&) const = default;
};

// Each value may be missing on its own. Percentages run from 0 to 100; the reset times are not
// range checked.
struct SessionQuota {
  std::optional<float> five_hour_pct;
  std::optional<float> week_pct;
  std::optional<std::int64_t> five_hour_resets_at;
  std::optional<std::int64_t> week_resets_at;
  bool operator==(const SessionQuota&) const = default;
};

struct SessionSummary {
  std::string folder;
  std::string location;
  SessionLocationKind location_kind = SessionLocationKind::Local;
  std::optional<std::string> detail;
  std::optional<std::string> title;
  std::optional<SessionGitFacts> git;
  std::optional<SessionTokens> tokens;
  std::optional<SessionQuota> quota;
  // The agent's own session id (1 to 256 bytes). Added after the others: written only when
  // present, so a record without it is byte for byte what older peers send and read.
  std::optional<std::string> agent_session_id;
  bool operator==(const SessionSummary&) const = default;
};

struct FileOffer {
  std::uint64_t size = 0;
  std::string name;
  std::optional<std::string> media_type;
  bool operator==(const FileOffer&) const = default;
};

namespace payload {

struct SessionMetadata {
  std::string label;
  std::string caption;
  Box<SessionSummary> summary;
  bool operator==(const SessionMetadata&) const = default;
};
// terminal_seq starts at 1; zero is refused, and check_terminal_sequence takes just the number
// directly after the last one applied.
struct TerminalOutput {
  std::uint64_t terminal_seq = 0;
  Bytes data;
  bool operator==(const TerminalOutput&) const = default;
};
// Columns and rows must each be 1 to 4096. The route comparison covers the sequence number but not
// the dimensions.
struct TerminalResize {
  std::uint64_t terminal_seq = 0;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  bool operator==(const TerminalResize&) const = default;
};
struct SnapshotHeader {
  ShareId snapshot_id;
  std::uint64_t terminal_seq = 0;
  SnapshotDescriptor descriptor;
  bool operator==(const SnapshotHeader&) const = default;
};
// Validation checks the data length but neither the order nor the range of chunk_index, which a
// receiver has to follow itself.
struct SnapshotChunk {
  ShareId snapshot_id;
  std::uint32_t chunk_index = 0;
  Bytes data;
  bool operator==(const SnapshotChunk&) const = default;
};
struct SnapshotComplete {
  ShareId snapshot_id;
  std::uint32_t chunk_count = 0;
  bool operator==(const SnapshotComplete&) const = default;
};
struct SnapshotAck {
  ShareId snapshot_id;
  std::uint64_t terminal_seq = 0;
  bool operator==(const SnapshotAck&) const = default;
};
struct TerminalInput {
  Bytes data;
  bool operator==(const TerminalInput&) const = default;
};
struct AttachmentOffer {
  ShareId transfer_id;
  AttachmentKind attachment_kind{};
  std::uint64_t size = 0;
  std::string name;
  std::optional<std::string> media_type;
  bool operator==(const AttachmentOffer&) const = default;
};
struct TransferChunk {
  ShareId transfer_id;
  std::uint32_t chunk_index = 0;
  Bytes data;
  bool operator==(const TransferChunk&) const = default;
};
// size and chunk_count must agree, with each chunk but the last counted as full. The digest is not
// looked at by validation, so a valid record proves nothing yet about the received bytes.
struct TransferFinish {
  ShareId transfer_id;
  std::uint64_t size = 0;
  std::uint32_t chunk_count = 0;
  Sha256Digest sha256{};
  bool operator==(const TransferFinish&) const = default;
};
// credit_chunks may be 0 to 64. Both counters must equal those in the route.
struct TransferCredit {
  ShareId transfer_id;
  std::uint32_t acknowledged_chunks = 0;
  std::uint32_t credit_chunks = 0;
  bool operator==(const TransferCredit&) const = default;
};
struct TransferResult {
  ShareId transfer_id;
  // 0 Accepted with its text, 1 Rejected with the reason.
  std::variant<std::string, AttachmentAbortReason> outcome;
  bool operator==(const TransferResult&) const = default;
};
struct FileFetchRequest {
  ShareId transfer_id;
  LinkKind link_kind = LinkKind::Web;
  std::string path;
  bool operator==(const FileFetchRequest&) const = default;
};
// The route must carry a size exactly when answer holds a FileOffer; a refusal must leave it out.
struct FileFetchOffer {
  ShareId transfer_id;
  // 0 Offer, 1 Refused with the reason.
  std::variant<FileOffer, AttachmentAbortReason> answer;
  bool operator==(const FileFetchOffer&) const = default;
};
struct BridgeCapabilities {
  Box<BridgeCapabilitySet> set;
  bool operator==(const BridgeCapabilities&) const = default;
};
struct BridgeExecuteRequest {
  Box<BridgeExecuteCommand> command;
  bool operator==(const BridgeExecuteRequest&) const = default;
};
struct BridgeExecutionEvent {
  Box<BridgeCommandEvent> event;
  bool operator==(const BridgeExecutionEvent&) const = default;
};
struct BridgeFileRequest {
  Box<BridgeOperationRequest> request;
  bool operator==(const BridgeFileRequest&) const = default;
};
struct BridgeExecutionReport {
  Box<BridgeOperationEvent> event;
  bool operator==(const BridgeExecutionReport&) const = default;
};
struct BridgeCancelRequest {
  BridgeCancelCall call;
  bool operator==(const BridgeCancelRequest&) const = default;
};

}  // namespace payload

// The variant index is the payload kind (0 to 20).
using SealedPayload =
    std::variant<payload::SessionMetadata, payload::TerminalOutput, payload::TerminalResize,
                 payload::SnapshotHeader, payload::SnapshotChunk, payload::SnapshotComplete,
                 payload::SnapshotAck, payload::TerminalInput, payload::AttachmentOffer,
                 payload::TransferChunk, payload::TransferFinish, payload::TransferCredit,
                 payload::TransferResult, payload::FileFetchRequest, payload::FileFetchOffer,
                 payload::BridgeCapabilities, payload::BridgeExecuteRequest, payload::BridgeExecutionEvent,
                 payload::BridgeFileRequest, payload::BridgeExecutionReport, payload::BridgeCancelRequest>;
// Must equal the number of alternatives above and change along with it.
inline constexpr std::uint32_t kSealedPayloadKinds = 21;

// The values index the text table in sealed_payload_error_text, so a new enumerator needs a text
// at the same position. The route checks in sealed_route.cpp return these errors too.
enum class SealedPayloadError : std::uint8_t {
  EmptyPayload,
  ExceedsRouteLimit,
  InvalidBoundedText,
  InvalidTerminalDimensions,
  ZeroTerminalSequence,
  TerminalSequenceExhausted,
  InvalidSnapshotMetadata,
  InvalidAttachmentMetadata,
  InvalidQuotaMetadata,
  AttachmentTooLarge,
  InvalidBridgePayload,
  RouteKindMismatch,
  RouteMetadataMismatch,
};
std::string_view sealed_payload_error_text(SealedPayloadError error);

struct SealedPlaintextError {
  enum class Kind : std::uint8_t { TooLarge, Encoding, Payload, TrailingData };
  Kind kind = Kind::TooLarge;
  CompactDecodeError encoding = CompactDecodeError::Truncated;    // for Encoding
  SealedPayloadError payload = SealedPayloadError::EmptyPayload;  // for Payload

  bool operator==(const SealedPlaintextError&) const = default;
  std::string_view text() const;
};

// Writes without validating or limiting the size; encode_sealed_plaintext adds both.
void encode_sealed_payload_body(const SealedPayload& payload, CompactWriter& writer);
expected<SealedPayload, CompactDecodeError> decode_sealed_payload_body(CompactReader& reader);

expected<void, SealedPayloadError> validate_sealed_payload(const SealedPayload& payload);
// The summary's texts and quota percentages.
expected<void, SealedPayloadError> validate_bounded_text(const SessionSummary& summary);

expected<Bytes, SealedPlaintextError> encode_sealed_plaintext(const SealedPayload& payload);
expected<SealedPayload, SealedPlaintextError> decode_sealed_plaintext(
    std::span<const std::uint8_t> plaintext);

}  // namespace velbrin::relay
