#pragma once

#include <sodium.h>

#include <span>
#include <string>

namespace velbrin::helper_program {

// A running SHA-256 over bytes fed piece by piece.
class Sha256Stream {
 public:
  Sha256Stream() { crypto_hash_sha256_init(&state_); }
  void update(std::span<const char> bytes) {
    crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }
  // 64 lower-case hexadecimal digits.
  std::string finish_hex() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_, digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest) {
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
    return out;
  }

 private:
  crypto_hash_sha256_state state_{};
};

}  // namespace velbrin::helper_program
