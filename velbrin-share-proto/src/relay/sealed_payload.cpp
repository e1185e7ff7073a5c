/*
 * Turns a SealedPayload into the plaintext that gets encrypted and back, and refuses payloads
 * outside the protocol limits. encode_sealed_plaintext validates first, then writes the body and
 * checks its size; decode_sealed_plaintext checks the size, reads the body, insists that nothing
 * follows it and validates last. Both reach the per-kind rules through validate_sealed_payload,
 * which visits the variant and lets overload resolution pick the matching validate function. The
 * body functions do no validation of their own. No state is kept between calls.
 */
#include "relay/sealed_payload.h"

#include <array>
#include <cmath>

#include "relay/payload_fields.h"

namespace velbrin::relay {
namespace {

using Check = expected<void, SealedPayloadError>;

Check refuse(SealedPayloadError error) { return fail(error); }

bool bounded(std::string_view text, std::size_t limit) { return check_text_limit(text, limit); }
// Lets an empty text through. The limit is inclusive and counts bytes rather than characters, and
// an embedded NUL is refused.
bool bounded_or_empty(std::string_view text, std::size_t limit) {
  return text.size() <= limit && text.find('\0') == std::string_view::npos;
}
bool bounded_if_present(const std::optional<std::string>& text, std::size_t limit) {
  return !text || bounded(*text, limit);
}

// The limit is inclusive: with kMaxChunkBytes, 65536 bytes pass and 65537 give ExceedsRouteLimit.
// Empty data has an error of its own, so a chunk or input message carries at least one byte.
Check check_data(const Bytes& data, std::size_t limit) {
  if (data.empty()) return refuse(SealedPayloadError::EmptyPayload);
  if (data.size() > limit) return refuse(SealedPayloadError::ExceedsRouteLimit);
  return {};
}

// An absent percentage passes. A present one must lie in 0 to 100 with both ends allowed, so NaN
// and the infinities are refused.
bool valid_percent(const std::optional<float>& pct) {
  return !pct || (std::isfinite(*pct) && *pct >= 0.0f && *pct <= 100.0f);
}

// Shared by attachment offers and the offers that answer a file fetch, so both obey the same
// limits. A size of zero passes. A bad name and a bad media type give different errors.
Check check_file_offer(std::uint64_t size, const std::string& name,
                       const std::optional<std::string>& media_type) {
  if (size > kMaxAttachmentBytes) return refuse(SealedPayloadError::AttachmentTooLarge);
  if (!bounded(name, 255)) return refuse(SealedPayloadError::InvalidBoundedText);
  if (!bounded_if_present(media_type, 127)) return refuse(SealedPayloadError::InvalidAttachmentMetadata);
  return {};
}

// Folds whatever BridgeRecordError the record check returned into InvalidBridgePayload; the finer
// reason is dropped here.
Check bridge(const expected<void, BridgeRecordError>& result) {
  if (!result) return refuse(SealedPayloadError::InvalidBridgePayload);
  return {};
}

Check validate(const payload::SessionMetadata& p) {
  if (!bounded_or_empty(p.label, 1024)) return refuse(SealedPayloadError::InvalidBoundedText);
  if (!bounded(p.caption, 64)) return refuse(SealedPayloadError::InvalidBoundedText);
  return validate_bounded_text(*p.summary);
}
Check validate(const payload::TerminalOutput& p) {
  // Zero can never be the next event: check_terminal_sequence expects the last applied number plus
  // one, and refuses to go past the largest value.
  if (p.terminal_seq == 0) return refuse(SealedPayloadError::ZeroTerminalSequence);
  return check_data(p.data, kMaxChunkBytes);
}
Check validate(const payload::TerminalResize& p) {
  if (p.terminal_seq == 0) return refuse(SealedPayloadError::ZeroTerminalSequence);
  if (p.columns < 1 || p.columns > 4096 || p.rows < 1 || p.rows > 4096) {
    return refuse(SealedPayloadError::InvalidTerminalDimensions);
  }
  return {};
}
Check validate(const payload::SnapshotHeader& p) {
  // validate_metadata in sealed_route.cpp tests the version and compressed length of the route
  // copy, but the decoded length is tested just here.
  const auto& d = p.descriptor;
  if (d.codec_version != kSnapshotCodecVersion || d.compressed_len < 1 ||
      d.compressed_len > kMaxSnapshotCompressedBytes || d.decoded_len < 1 ||
      d.decoded_len > kMaxSnapshotDecodedBytes) {
    return refuse(SealedPayloadError::InvalidSnapshotMetadata);
  }
  return {};
}
Check validate(const payload::SnapshotChunk& p) { return check_data(p.data, kMaxChunkBytes); }
Check validate(const payload::SnapshotComplete& p) {
  if (p.chunk_count == 0) return refuse(SealedPayloadError::InvalidSnapshotMetadata);
  return {};
}
Check validate(const payload::SnapshotAck&) { return {}; }
Check validate(const payload::TerminalInput& p) { return check_data(p.data, kMaxTerminalInputBytes); }
Check validate(const payload::AttachmentOffer& p) { return check_file_offer(p.size, p.name, p.media_type); }
Check validate(const payload::TransferChunk& p) { return check_data(p.data, kMaxChunkBytes); }
Check validate(const payload::TransferFinish& p) {
  if (p.size > kMaxAttachmentBytes) return refuse(SealedPayloadError::AttachmentTooLarge);
  // Rounds up to whole chunks: 65536 bytes need 1, 65537 need (65537 + 65535) / 65536 = 2, and an
  // empty file needs 0. The size limit above also keeps the addition from overflowing.
  if (p.chunk_count != (p.size + kMaxChunkBytes - 1) / kMaxChunkBytes) {
    return refuse(SealedPayloadError::InvalidAttachmentMetadata);
  }
  return {};
}
Check validate(const payload::TransferCredit& p) {
  if (p.credit_chunks > 64) return refuse(SealedPayloadError::InvalidAttachmentMetadata);
  return {};
}
Check validate(const payload::TransferResult& p) {
  if (const auto* text = std::get_if<std::string>(&p.outcome); text && !bounded(*text, 4096)) {
    return refuse(SealedPayloadError::InvalidBoundedText);
  }
  return {};
}
Check validate(const payload::FileFetchRequest& p) {
  if (!bounded(p.path, 8192)) return refuse(SealedPayloadError::InvalidBoundedText);
  return {};
}
Check validate(const payload::FileFetchOffer& p) {
  if (const auto* offer = std::get_if<FileOffer>(&p.answer)) {
    return check_file_offer(offer->size, offer->name, offer->media_type);
  }
  return {};
}
Check validate(const payload::BridgeCapabilities& p) { return bridge(check_capability_set(*p.set)); }
Check validate(const payload::BridgeExecuteRequest& p) { return bridge(check_execute_request(*p.command)); }
Check validate(const payload::BridgeExecutionEvent& p) { return bridge(check_command_event(*p.event)); }
Check validate(const payload::BridgeFileRequest& p) { return bridge(check_operation_request(*p.request)); }
Check validate(const payload::BridgeExecutionReport& p) { return bridge(check_operation_event(*p.event)); }
Check validate(const payload::BridgeCancelRequest& p) { return bridge(check_cancel_call(p.call)); }

SealedPlaintextError plaintext_error(SealedPlaintextError::Kind kind) {
  return SealedPlaintextError{kind, {}, {}};
}

}  // namespace

std::string_view sealed_payload_error_text(SealedPayloadError error) {
  // Indexed by the numeric value of SealedPayloadError, so the texts must stay in the order of the
  // enumerators: InvalidQuotaMetadata is 8 and picks the ninth text. A value past the end makes
  // at() throw std::out_of_range.
  static constexpr std::array<std::string_view, 13> kTexts{
      "sealed payload must not be empty",
      "sealed payload exceeds its route limit",
      "sealed payload contains invalid bounded text",
      "terminal dimensions are invalid",
      "terminal event sequence must be nonzero",
      "terminal event sequence is exhausted",
      "terminal snapshot metadata is invalid",
      "attachment metadata is invalid",
      "subscription quota metadata is invalid",
      "attachment exceeds the protocol size limit",
      "Agent Bridge execution payload is invalid",
      "sealed route does not match payload variant",
      "broker-visible metadata does not match encrypted payload",
  };
  return kTexts.at(static_cast<std::size_t>(error));
}

std::string_view SealedPlaintextError::text() const {
  switch (kind) {
    case Kind::TooLarge:
      return "sealed plaintext exceeds the protocol limit";
    case Kind::Encoding:
      return "sealed plaintext is not valid compact encoding";
    case Kind::Payload:
      return sealed_payload_error_text(payload);
    case Kind::TrailingData:
      return "sealed plaintext contains trailing data";
  }
  return "sealed plaintext is not valid compact encoding";
}

void encode_sealed_payload_body(const SealedPayload& payload, CompactWriter& writer) {
  WriteArchive archive(writer);
  archive(payload);
}

expected<SealedPayload, CompactDecodeError> decode_sealed_payload_body(CompactReader& reader) {
  SealedPayload payload;
  ReadArchive archive(reader);
  archive(payload);
  // Errors are kept in the reader and looked at once, after the whole archive pass, so a payload
  // that was filled halfway is dropped here. Bytes left after the payload are not an error at this
  // level; decode_sealed_plaintext checks for them.
  if (!reader.ok()) return fail(*reader.error());
  return payload;
}

expected<void, SealedPayloadError> validate_bounded_text(const SessionSummary& s) {
  if (!bounded_or_empty(s.folder, 8192)) return refuse(SealedPayloadError::InvalidBoundedText);
  if (!bounded(s.location, 512)) return refuse(SealedPayloadError::InvalidBoundedText);
  if (!bounded_if_present(s.detail, 256)) return refuse(SealedPayloadError::InvalidBoundedText);
  if (!bounded_if_present(s.title, 64)) return refuse(SealedPayloadError::InvalidBoundedText);
  if (!bounded_if_present(s.agent_session_id, 256)) return refuse(SealedPayloadError::InvalidBoundedText);
  if (s.git) {
    if (!bounded(s.git->branch, 1024)) return refuse(SealedPayloadError::InvalidBoundedText);
    if (s.git->worktree && (!bounded(s.git->worktree->name, 1024) || !bounded(s.git->worktree->repo, 1024))) {
      return refuse(SealedPayloadError::InvalidBoundedText);
    }
  }
  if (s.quota && (!valid_percent(s.quota->five_hour_pct) || !valid_percent(s.quota->week_pct))) {
    return refuse(SealedPayloadError::InvalidQuotaMetadata);
  }
  return {};
}

// The validate overloads have no catch-all, so adding a payload kind without a matching one stops
// the build here.
expected<void, SealedPayloadError> validate_sealed_payload(const SealedPayload& payload) {
  return std::visit([](const auto& p) { return validate(p); }, payload);
}

expected<Bytes, SealedPlaintextError> encode_sealed_plaintext(const SealedPayload& payload) {
  if (auto ok = validate_sealed_payload(payload); !ok) {
    return fail(SealedPlaintextError{SealedPlaintextError::Kind::Payload, {}, ok.error()});
  }
  CompactWriter writer;
  encode_sealed_payload_body(payload, writer);
  // The encoded size is known only after writing. Exactly kMaxSealedBytes still passes.
  if (writer.size() > kMaxSealedBytes) return fail(plaintext_error(SealedPlaintextError::Kind::TooLarge));
  return writer.take();
}

expected<SealedPayload, SealedPlaintextError> decode_sealed_plaintext(
    std::span<const std::uint8_t> plaintext) {
  if (plaintext.size() > kMaxSealedBytes) return fail(plaintext_error(SealedPlaintextError::Kind::TooLarge));
  CompactReader reader(plaintext);
  auto payload = decode_sealed_payload_body(reader);
  if (!payload) return fail(SealedPlaintextError{SealedPlaintextError::Kind::Encoding, payload.error(), {}});
  // Without this, two different byte strings could decode to the same payload, one of them with
  // extra bytes at the end.
  if (!reader.at_end()) return fail(plaintext_error(SealedPlaintextError::Kind::TrailingData));
  // Validation runs on received data as well, since well-formed encoding says nothing about
  // lengths, ranges or zero sequence numbers.
  if (auto ok = validate_sealed_payload(*payload); !ok) {
    return fail(SealedPlaintextError{SealedPlaintextError::Kind::Payload, {}, ok.error()});
  }
  return std::move(*payload);
}

}  // namespace velbrin::relay
