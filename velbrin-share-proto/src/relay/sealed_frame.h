#pragma once

// Sealed frames: the binary relay messages. A frame is "VLSH", the protocol version as a
// big-endian u16, then the compact-encoded envelope (route, nonce, XChaCha20-Poly1305
// ciphertext of the payload under the room key, with the whole route as associated data).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/expected.h"
#include "relay/identifiers.h"
#include "relay/sealed_payload.h"
#include "relay/sealed_route.h"

namespace velbrin::relay {

inline constexpr std::array<std::uint8_t, 4> kSealedFrameMagic{'V', 'L', 'S', 'H'};
inline constexpr std::size_t kSealedFrameHeaderBytes = 6;
inline constexpr std::size_t kSealNonceBytes = 24;
inline constexpr std::size_t kSealTagBytes = 16;

struct SealedEnvelope {
  SealedRoute route;
  std::array<std::uint8_t, kSealNonceBytes> nonce{};
  std::vector<std::uint8_t> ciphertext;
  bool operator==(const SealedEnvelope&) const = default;
};

expected<std::vector<std::uint8_t>, SealedFrameError> encode_sealed_frame(const SealedEnvelope& envelope);
expected<SealedEnvelope, SealedFrameError> decode_sealed_frame(std::span<const std::uint8_t> frame);

// What a relay reads of a frame: the route and the ciphertext's length, refused exactly as
// decode_sealed_frame refuses, but without copying the ciphertext out.
struct SealedFrameRoute {
  SealedRoute route;
  std::size_t ciphertext_size = 0;
};
expected<SealedFrameRoute, SealedFrameError> decode_sealed_route(std::span<const std::uint8_t> frame);
expected<std::vector<std::uint8_t>, SealedFrameError> build_sealed_aad(const SealedEnvelope& envelope);

expected<SealedEnvelope, SealedFrameError> seal_payload(const RoomKey& key, const ShareId& room_id,
                                                        const SenderRole& sender, std::uint64_t sequence,
                                                        const RouteMetadata& metadata,
                                                        const SealedPayload& payload);
expected<SealedPayload, SealedFrameError> open_sealed_envelope(const RoomKey& key, const ShareId& room_id,
                                                               const SenderRole& endpoint,
                                                               RouteSequenceMap& map,
                                                               const SealedEnvelope& envelope);

// The published XChaCha20-Poly1305 construction; a failure means the cipher refused the input or
// the tag did not verify.
expected<std::vector<std::uint8_t>, SealCryptoError> xchacha20_poly1305_encrypt(
    const RoomKey& key, const std::array<std::uint8_t, kSealNonceBytes>& nonce,
    std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plaintext);
expected<Bytes, SealCryptoError> xchacha20_poly1305_decrypt(
    const RoomKey& key, const std::array<std::uint8_t, kSealNonceBytes>& nonce,
    std::span<const std::uint8_t> aad, std::span<const std::uint8_t> ciphertext);

}  // namespace velbrin::relay
