#include "relay/identifiers.h"

#include <sodium.h>

namespace velbrin::relay {
namespace {

constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

template <class Out>
void encode_into(std::span<const std::uint8_t> bytes, Out& out) {
  const std::size_t capacity = sodium_base64_ENCODED_LEN(bytes.size(), kVariant);
  out.resize(capacity);
  sodium_bin2base64(out.data(), capacity, bytes.data(), bytes.size(), kVariant);
  out.resize(capacity - 1);  // the encoder writes a terminating zero
}

// Steps 1 to 4 of the reading rule; `out` holds exactly `size` bytes on success.
expected<void, IdentifierError> decode_canonical(std::string_view text, std::size_t chars, std::uint8_t* out,
                                                 std::size_t size) {
  if (text.size() != chars) return fail(IdentifierError::WrongLength);
  std::array<std::uint8_t, kShareSecretBytes + 1> decoded{};
  std::size_t decoded_len = 0;
  const char* end = nullptr;
  const int status = sodium_base642bin(decoded.data(), decoded.size(), text.data(), text.size(), nullptr,
                                       &decoded_len, &end, kVariant);
  if (status != 0 || end != text.data() + text.size()) {
    wipe_memory(decoded.data(), decoded.size());
    return fail(IdentifierError::NotBase64Url);
  }
  if (decoded_len != size) {
    wipe_memory(decoded.data(), decoded.size());
    return fail(IdentifierError::WrongLength);
  }
  SecretText again = encode_base64url_secret(std::span(decoded.data(), decoded_len));
  const bool canonical = again.view() == text;
  if (canonical) std::copy_n(decoded.begin(), size, out);
  wipe_memory(decoded.data(), decoded.size());
  if (!canonical) return fail(IdentifierError::NotCanonical);
  return {};
}

}  // namespace

bool crypto_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string ShareId::to_text() const { return encode_base64url(bytes); }

std::string_view identifier_error_text(IdentifierError error) {
  switch (error) {
    case IdentifierError::WrongLength:
      return "identifier has an invalid length";
    case IdentifierError::NotBase64Url:
      return "identifier is not valid base64url";
    case IdentifierError::NotCanonical:
      return "identifier is not canonical base64url";
  }
  return "identifier is not valid base64url";
}

std::string encode_base64url(std::span<const std::uint8_t> bytes) {
  std::string out;
  encode_into(bytes, out);
  return out;
}

SecretText encode_base64url_secret(std::span<const std::uint8_t> bytes) {
  std::basic_string<char, std::char_traits<char>, WipingAllocator<char>> text;
  encode_into(bytes, text);
  SecretText out(std::string_view(text.data(), text.size()));
  text.resize(text.capacity());
  wipe_memory(text.data(), text.size());
  return out;
}

expected<ShareId, IdentifierError> parse_share_id(std::string_view text) {
  ShareId id;
  auto ok = decode_canonical(text, kShareIdChars, id.bytes.data(), id.bytes.size());
  if (!ok) return fail(ok.error());
  return id;
}

expected<std::array<std::uint8_t, kShareSecretBytes>, IdentifierError> parse_share_secret(
    std::string_view text) {
  std::array<std::uint8_t, kShareSecretBytes> bytes{};
  auto ok = decode_canonical(text, kShareSecretChars, bytes.data(), bytes.size());
  if (!ok) return fail(ok.error());
  return bytes;
}

expected<ShareToken, IdentifierError> parse_share_token(std::string_view text) {
  auto bytes = parse_share_secret(text);
  if (!bytes) return fail(bytes.error());
  ShareToken token(*bytes);
  wipe_memory(bytes->data(), bytes->size());
  return token;
}

expected<RoomKey, IdentifierError> parse_room_key(std::string_view text) {
  auto bytes = parse_share_secret(text);
  if (!bytes) return fail(bytes.error());
  RoomKey key(*bytes);
  wipe_memory(bytes->data(), bytes->size());
  return key;
}

std::string_view seal_crypto_error_text(SealCryptoError error) {
  switch (error) {
    case SealCryptoError::AuthenticationFailed:
      return "sealed payload authentication failed";
    case SealCryptoError::RandomSourceFailed:
      return "operating-system random source failed";
  }
  return "sealed payload authentication failed";
}

expected<void, SealCryptoError> fill_random(std::span<std::uint8_t> out) {
  if (!crypto_ready()) return fail(SealCryptoError::RandomSourceFailed);
  randombytes_buf(out.data(), out.size());
  return {};
}

expected<ShareId, SealCryptoError> generate_share_id() {
  ShareId id;
  auto ok = fill_random(id.bytes);
  if (!ok) return fail(ok.error());
  return id;
}

expected<ShareToken, SealCryptoError> generate_share_token() {
  ShareToken token;
  auto ok = fill_random(token.mutable_bytes());
  if (!ok) return fail(ok.error());
  return token;
}

expected<RoomKey, SealCryptoError> generate_room_key() {
  RoomKey key;
  auto ok = fill_random(key.mutable_bytes());
  if (!ok) return fail(ok.error());
  return key;
}

}  // namespace velbrin::relay
