/*
 * Seals payloads with XChaCha20-Poly1305 and converts the result to and from frame bytes.
 * seal_payload() builds and checks the route, encrypts the encoded payload and returns an envelope
 * that encode_sealed_frame() serialises; decode_sealed_frame() and open_sealed_envelope() go the
 * other way. Both directions pass the bytes of route_aad() as associated data, so a route altered
 * in transit makes decryption fail. decode_sealed_route() reads the route without a key.
 * open_sealed_envelope() also records the sequence in the caller's map, once its checks have
 * passed.
 */
#include "relay/sealed_frame.h"

#include <sodium.h>

#include <algorithm>
#include <string_view>

#include "relay/compact_archive.h"
#include "relay/route_fields.h"

namespace velbrin::relay {
namespace {

// Goes into the associated data of each frame, so ends with different labels cannot open each
// other's payloads. The assertion below catches a changed length only, not changed text.
constexpr std::string_view kAadLabel = "velbrin-share-aad-v9";
static_assert(kAadLabel.size() == 20);

using FrameResult = expected<void, SealedFrameError>;

// Writes route metadata fields at full width, big-endian, identifiers as raw bytes.
class AadArchive {
 public:
  explicit AadArchive(std::vector<std::uint8_t>& out) : out_(out) {}

  template <class T>
  void operator()(const T& value) {
    // Integers keep their full width, so the uint16_t 5 gives 00 05 and the uint32_t 5 gives 00 00
    // 00 05; changing a field's type changes the associated data.
    if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint32_t> ||
                  std::is_same_v<T, std::uint64_t>) {
      for (int shift = 8 * (sizeof(T) - 1); shift >= 0; shift -= 8) {
        out_.push_back(static_cast<std::uint8_t>(value >> shift));
      }
    } else if constexpr (std::is_same_v<T, ShareId>) {
      out_.insert(out_.end(), value.bytes.begin(), value.bytes.end());
    } else if constexpr (kIsOptional<T>) {
      // The leading byte tells an absent value, 00, from a present one, 01 followed by the value,
      // even if that value is all zero bytes.
      out_.push_back(value ? 1 : 0);
      if (value) (*this)(*value);
    } else {
      // fields() takes non-const references so that reading archives can fill records; this
      // archive only reads through them, which is what permits the cast.
      fields(*this, const_cast<T&>(value));
    }
  }

 private:
  std::vector<std::uint8_t>& out_;
};

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Appends one tagged item; `fill` appends the value bytes.
template <class Fill>
void put_item(std::vector<std::uint8_t>& out, std::uint8_t tag, Fill&& fill) {
  out.push_back(tag);
  // Remembers the length's place as an index, not a pointer, because fill() may make the vector
  // reallocate. The length is patched in afterwards: the 20-byte label gives 01, then 00 00 00 14,
  // then the label's bytes. fill() must only append.
  const std::size_t length_at = out.size();
  put_be32(out, 0);
  const std::size_t start = out.size();
  fill();
  const auto length = static_cast<std::uint32_t>(out.size() - start);
  for (int i = 0; i < 4; ++i) out[length_at + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

std::vector<std::uint8_t> route_aad(const SealedRoute& route) {
  std::vector<std::uint8_t> out;
  out.reserve(160);
  const auto kind_byte = static_cast<std::uint8_t>(static_cast<std::uint8_t>(route.kind) + 1);
  put_item(out, 1, [&] { out.insert(out.end(), kAadLabel.begin(), kAadLabel.end()); });
  put_item(out, 2, [&] { out.insert(out.end(), kSealedFrameMagic.begin(), kSealedFrameMagic.end()); });
  put_item(out, 3, [&] {
    out.push_back(static_cast<std::uint8_t>(kShareProtocolVersion >> 8));
    out.push_back(static_cast<std::uint8_t>(kShareProtocolVersion & 0xFF));
  });
  put_item(out, 4, [&] { out.insert(out.end(), route.room_id.bytes.begin(), route.room_id.bytes.end()); });
  put_item(out, 5, [&] {
    // The role byte keeps the two senders apart: a host gives 01 alone, a joiner 02 and its
    // client_id.
    if (const auto* joiner = std::get_if<JoinerRole>(&route.sender)) {
      out.push_back(0x02);
      out.insert(out.end(), joiner->client_id.bytes.begin(), joiner->client_id.bytes.end());
    } else {
      out.push_back(0x01);
    }
  });
  put_item(out, 6, [&] { out.push_back(kind_byte); });
  put_item(out, 7, [&] {
    AadArchive archive(out);
    archive(route.sequence);
  });
  put_item(out, 8, [&] {
    // The metadata lists do not say which type they came from, and BridgeExecuteRequest and
    // BridgeFileRequest both list just client_id; the kind byte keeps their items different.
    out.push_back(kind_byte);
    AadArchive archive(out);
    std::visit([&](const auto& metadata) { archive(metadata); }, route.metadata);
  });
  return out;
}

bool role_rule_holds(const SealedRoute& route) {
  // The role rule is the fourth step of the envelope checks; run them with a placeholder
  // ciphertext of one tag's length so that only route rules can fail.
  auto ok = check_sealed_envelope(route, kSealTagBytes);
  // Also true when a different check fails, so callers test those first, as seal_payload() does
  // with the sequence and the metadata.
  return ok || ok.error().kind != SealedFrameError::Kind::RoleNotAllowed;
}

}  // namespace

expected<std::vector<std::uint8_t>, SealCryptoError> xchacha20_poly1305_encrypt(
    const RoomKey& key, const std::array<std::uint8_t, kSealNonceBytes>& nonce,
    std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plaintext) {
  // Runs before the addition below, so the output size cannot wrap.
  if (plaintext.size() > crypto_aead_xchacha20poly1305_ietf_MESSAGEBYTES_MAX) {
    return fail(SealCryptoError::AuthenticationFailed);
  }
  std::vector<std::uint8_t> ciphertext(plaintext.size() + kSealTagBytes);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(ciphertext.data(), &written, plaintext.data(),
                                                 plaintext.size(), aad.data(), aad.size(), nullptr,
                                                 nonce.data(), key.bytes().data()) != 0) {
    return fail(SealCryptoError::AuthenticationFailed);
  }
  ciphertext.resize(written);
  return ciphertext;
}

expected<Bytes, SealCryptoError> xchacha20_poly1305_decrypt(
    const RoomKey& key, const std::array<std::uint8_t, kSealNonceBytes>& nonce,
    std::span<const std::uint8_t> aad, std::span<const std::uint8_t> ciphertext) {
  // The length test keeps the subtraction below from wrapping; input of just one tag is allowed
  // and stands for an empty plaintext.
  if (!crypto_ready() || ciphertext.size() < kSealTagBytes)
    return fail(SealCryptoError::AuthenticationFailed);
  Bytes plaintext(ciphertext.size() - kSealTagBytes);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plaintext.data(), &written, nullptr, ciphertext.data(),
                                                 ciphertext.size(), aad.data(), aad.size(), nonce.data(),
                                                 key.bytes().data()) != 0) {
    return fail(SealCryptoError::AuthenticationFailed);
  }
  plaintext.resize(written);
  return plaintext;
}

expected<std::vector<std::uint8_t>, SealedFrameError> encode_sealed_frame(const SealedEnvelope& envelope) {
  if (auto ok = check_sealed_envelope(envelope.route, envelope.ciphertext.size()); !ok)
    return fail(ok.error());
  CompactWriter writer;
  writer.reserve(kSealedFrameHeaderBytes + 128 + envelope.ciphertext.size());
  writer.put_fixed(kSealedFrameMagic);
  writer.put_u8(static_cast<std::uint8_t>(kShareProtocolVersion >> 8));
  writer.put_u8(static_cast<std::uint8_t>(kShareProtocolVersion & 0xFF));
  WriteArchive archive(writer);
  archive(envelope.route);
  writer.put_fixed(envelope.nonce);
  writer.put_bytes(envelope.ciphertext);
  // Tested after writing because the encoded route varies in length. split_sealed_frame() applies
  // the same limit.
  if (writer.size() > kMaxSealedBytes)
    return fail(SealedFrameError::of(SealedFrameError::Kind::FrameTooLarge));
  const Bytes& bytes = writer.bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

namespace {

// The parts of a frame, checked as far as the frame alone tells; the ciphertext stays in `frame`.
struct SealedFrameParts {
  SealedRoute route;
  std::array<std::uint8_t, kSealNonceBytes> nonce{};
  // Points into the caller's frame, which must stay alive and unchanged while the parts are used.
  std::span<const std::uint8_t> ciphertext;
};

expected<SealedFrameParts, SealedFrameError> split_sealed_frame(std::span<const std::uint8_t> frame) {
  using Kind = SealedFrameError::Kind;
  if (frame.size() > kMaxSealedBytes) return fail(SealedFrameError::of(Kind::FrameTooLarge));
  // Size is tested first, so the comparison and the reads of bytes 4 and 5 stay within the frame.
  if (frame.size() < kSealedFrameHeaderBytes ||
      !std::equal(kSealedFrameMagic.begin(), kSealedFrameMagic.end(), frame.begin())) {
    return fail(SealedFrameError::of(Kind::InvalidPrefix));
  }
  const auto version = static_cast<std::uint16_t>((frame[4] << 8) | frame[5]);
  // Compared before the rest is read, since the layout that follows belongs to one version. The
  // high byte comes first: bytes 01 02 would be 0x0102.
  if (version != kShareProtocolVersion) {
    SealedFrameError error = SealedFrameError::of(Kind::VersionMismatch);
    error.expected = kShareProtocolVersion;
    error.received = version;
    return fail(error);
  }
  CompactReader reader(frame.subspan(kSealedFrameHeaderBytes));
  SealedFrameParts parts;
  ReadArchive archive(reader);
  archive(parts.route);
  parts.nonce = reader.fixed<kSealNonceBytes>();
  parts.ciphertext = reader.byte_span();
  // The reads above are not checked one by one; the reader keeps its error, and parts must not be
  // used before this test.
  if (!reader.ok()) return fail(SealedFrameError::of(*reader.error()));
  if (!reader.at_end()) return fail(SealedFrameError::of(Kind::TrailingData));
  if (auto ok = check_sealed_envelope(parts.route, parts.ciphertext.size()); !ok) return fail(ok.error());
  return parts;
}

}  // namespace

expected<SealedEnvelope, SealedFrameError> decode_sealed_frame(std::span<const std::uint8_t> frame) {
  auto parts = split_sealed_frame(frame);
  if (!parts) return fail(parts.error());
  SealedEnvelope envelope;
  envelope.route = std::move(parts->route);
  envelope.nonce = parts->nonce;
  envelope.ciphertext.assign(parts->ciphertext.begin(), parts->ciphertext.end());
  return envelope;
}

// Gives the route and the ciphertext's size only. No key is involved, so the route is unverified
// until open_sealed_envelope() succeeds.
expected<SealedFrameRoute, SealedFrameError> decode_sealed_route(std::span<const std::uint8_t> frame) {
  auto parts = split_sealed_frame(frame);
  if (!parts) return fail(parts.error());
  return SealedFrameRoute{std::move(parts->route), parts->ciphertext.size()};
}

expected<std::vector<std::uint8_t>, SealedFrameError> build_sealed_aad(const SealedEnvelope& envelope) {
  if (auto ok = check_sealed_envelope(envelope.route, envelope.ciphertext.size()); !ok)
    return fail(ok.error());
  return route_aad(envelope.route);
}

expected<SealedEnvelope, SealedFrameError> seal_payload(const RoomKey& key, const ShareId& room_id,
                                                        const SenderRole& sender, std::uint64_t sequence,
                                                        const RouteMetadata& metadata,
                                                        const SealedPayload& payload) {
  using Kind = SealedFrameError::Kind;
  SealedEnvelope envelope;
  envelope.route =
      SealedRoute{room_id, sender, static_cast<SealedPayloadKind>(metadata.index()), sequence, metadata};
  if (sequence == 0) return fail(SealedFrameError::of(Kind::StaleSequence));
  if (auto ok = validate_route_metadata(metadata); !ok) return fail(SealedFrameError::of(ok.error()));
  if (!role_rule_holds(envelope.route)) return fail(SealedFrameError::of(Kind::RoleNotAllowed));
  if (auto ok = check_payload_matches_route(payload, metadata); !ok)
    return fail(SealedFrameError::of(ok.error()));
  // The plaintext lives in a wiping buffer: it is zeroed on every path out of this function.
  auto plaintext = encode_sealed_plaintext(payload);
  if (!plaintext) return fail(SealedFrameError::of(plaintext.error()));
  const std::vector<std::uint8_t> aad = route_aad(envelope.route);
  // Each call draws a new nonce: using one twice with the same key would undo the cipher's
  // protection. XChaCha20's 24-byte nonce is long enough to be picked at random.
  if (auto ok = fill_random(envelope.nonce); !ok) return fail(SealedFrameError::of(ok.error()));
  auto ciphertext = xchacha20_poly1305_encrypt(key, envelope.nonce, aad, *plaintext);
  if (!ciphertext) return fail(SealedFrameError::of(ciphertext.error()));
  envelope.ciphertext = std::move(*ciphertext);
  return envelope;
}

expected<SealedPayload, SealedFrameError> open_sealed_envelope(const RoomKey& key, const ShareId& room_id,
                                                               const SenderRole& endpoint,
                                                               RouteSequenceMap& map,
                                                               const SealedEnvelope& envelope) {
  const SealedRoute& route = envelope.route;
  if (auto ok = check_sealed_envelope(route, envelope.ciphertext.size()); !ok) return fail(ok.error());
  if (auto ok = check_route_delivery(route, room_id, endpoint); !ok) return fail(ok.error());
  // Each pair of sender and kind has its own last number. With 7 recorded, 5 and 7 are refused
  // while 8 or 12 pass; gaps are allowed, and after 12 a late 9 is refused. Without an entry, any
  // sequence the earlier checks accept passes.
  if (auto last = map.lookup(route.sender, route.kind); last && route.sequence <= *last) {
    return fail(SealedFrameError::of(SealedFrameError::Kind::StaleSequence));
  }
  const std::vector<std::uint8_t> aad = route_aad(route);
  auto plaintext = xchacha20_poly1305_decrypt(key, envelope.nonce, aad, envelope.ciphertext);
  if (!plaintext) return fail(SealedFrameError::of(plaintext.error()));
  auto payload = decode_sealed_plaintext(*plaintext);
  if (!payload) return fail(SealedFrameError::of(payload.error()));
  // The tag shows that route and payload were sealed together, not that they describe the same
  // thing, so that is tested here too.
  if (auto ok = check_payload_matches_route(*payload, route.metadata); !ok) {
    return fail(SealedFrameError::of(ok.error()));
  }
  // Comes last: recording earlier would let a frame that fails decryption raise the number and
  // shut out genuine ones with lower sequences.
  map.record(route.sender, route.kind, route.sequence);
  return std::move(*payload);
}

}  // namespace velbrin::relay
