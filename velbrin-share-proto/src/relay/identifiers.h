#pragma once

// Room ids, joiner ids and transfer ids (16 random bytes), bearer tokens and room keys
// (32 random bytes), and their one text form: canonical unpadded base64url.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "relay/secure_memory.h"

namespace velbrin::relay {

// The one relay protocol version: opening control messages, sealed frames and invites.
inline constexpr std::uint16_t kShareProtocolVersion = 9;

inline constexpr std::size_t kShareIdBytes = 16;
inline constexpr std::size_t kShareIdChars = 22;
inline constexpr std::size_t kShareSecretBytes = 32;
inline constexpr std::size_t kShareSecretChars = 43;

struct ShareId {
  std::array<std::uint8_t, kShareIdBytes> bytes{};

  bool operator==(const ShareId&) const = default;
  std::string to_text() const;
};

// A 32-byte secret that is overwritten with zeros when dropped.
template <class Tag>
class ShareSecret {
 public:
  ShareSecret() = default;
  explicit ShareSecret(const std::array<std::uint8_t, kShareSecretBytes>& bytes) : bytes_(bytes) {}
  ShareSecret(const ShareSecret&) = default;
  ShareSecret& operator=(const ShareSecret&) = default;
  ~ShareSecret() { wipe_memory(bytes_.data(), bytes_.size()); }

  const std::array<std::uint8_t, kShareSecretBytes>& bytes() const { return bytes_; }
  std::array<std::uint8_t, kShareSecretBytes>& mutable_bytes() { return bytes_; }
  bool operator==(const ShareSecret&) const = default;
  // The 43-character text, in a buffer that is wiped when dropped.
  SecretText to_text() const;

 private:
  std::array<std::uint8_t, kShareSecretBytes> bytes_{};
};

struct ShareTokenTag {};
struct RoomKeyTag {};
using ShareToken = ShareSecret<ShareTokenTag>;
using RoomKey = ShareSecret<RoomKeyTag>;

enum class IdentifierError : std::uint8_t { WrongLength, NotBase64Url, NotCanonical };
std::string_view identifier_error_text(IdentifierError error);

// Unpadded base64url of any byte string.
std::string encode_base64url(std::span<const std::uint8_t> bytes);
SecretText encode_base64url_secret(std::span<const std::uint8_t> bytes);

expected<ShareId, IdentifierError> parse_share_id(std::string_view text);
// The rule for tokens and room keys: 43 characters, 32 bytes.
expected<std::array<std::uint8_t, kShareSecretBytes>, IdentifierError> parse_share_secret(
    std::string_view text);
expected<ShareToken, IdentifierError> parse_share_token(std::string_view text);
expected<RoomKey, IdentifierError> parse_room_key(std::string_view text);

enum class SealCryptoError : std::uint8_t { AuthenticationFailed, RandomSourceFailed };
std::string_view seal_crypto_error_text(SealCryptoError error);

// Initialises the crypto library once (thread-safe); false when it cannot run.
bool crypto_ready();

// Fills the bytes from the operating system's secure random source.
expected<void, SealCryptoError> fill_random(std::span<std::uint8_t> out);
expected<ShareId, SealCryptoError> generate_share_id();
expected<ShareToken, SealCryptoError> generate_share_token();
expected<RoomKey, SealCryptoError> generate_room_key();

template <class Tag>
SecretText ShareSecret<Tag>::to_text() const {
  return encode_base64url_secret(bytes_);
}

}  // namespace velbrin::relay

template <>
struct std::hash<velbrin::relay::ShareId> {
  std::size_t operator()(const velbrin::relay::ShareId& id) const noexcept {
    std::size_t h = 0;
    for (auto b : id.bytes) h = h * 131 + b;
    return h;
  }
};
