#pragma once

// Minisign public keys and signatures as the release channel carries them: each is the base64
// text of the whole key or signature file. A signature is good when its key id is the key's, its
// Ed25519 signature covers the file (the "ED" form signs the file's BLAKE2b-512 digest, the
// "Ed" form the file itself) and the global signature covers that signature and the trusted
// comment.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::self_update {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
  friend bool operator==(const MinisignKey&, const MinisignKey&) = default;
};

// The base64 text of a two-line public key file.
expected<MinisignKey, std::string> parse_minisign_key(std::string_view encoded_file);

// The trusted comment of a signature that verifies `data`.
expected<std::string, std::string> verify_minisign(const MinisignKey& key, std::string_view encoded_signature,
                                                   std::string_view data);

}  // namespace velbrin::self_update
