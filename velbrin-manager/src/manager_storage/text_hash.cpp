/*
 * Hashes the bytes with libsodium's one-shot SHA-256 and spells the digest as hex, the high half
 * of each byte first, so that a byte 0x0a becomes "0a".
 */
#include "manager_storage/text_hash.h"

#include <sodium.h>

#include <array>

namespace velbrin::manager {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (unsigned char byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

}  // namespace velbrin::manager
