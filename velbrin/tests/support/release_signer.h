#pragma once

// A release maker's side for tests: a fresh Ed25519 key written as a minisign public key file,
// and minisign signature files of the bytes it signs, each as the base64 text the release channel
// carries. Variants make the faulty signatures a verifier must refuse.

#include <sodium.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velbrin::test_support {

inline std::string base64_of(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

class ReleaseSigner {
 public:
  ReleaseSigner() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(public_key_.data(), secret_key_.data());
    randombytes_buf(key_id_.data(), key_id_.size());
  }

  // The base64 text of the two-line public key file.
  std::string public_key_file() const {
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(key_id_.data()), key_id_.size());
    raw.append(reinterpret_cast<const char*>(public_key_.data()), public_key_.size());
    return base64_of("untrusted comment: minisign public key\n" + base64_of(raw) + "\n");
  }

  struct Options {
    bool prehashed = true;  // "ED": the signature covers the BLAKE2b-512 digest of the file
    std::string trusted_comment = "timestamp:1750000000\tfile:velbrin.AppImage";
    // The comment written into the file in place of the one that was signed, when not empty.
    std::string shown_trusted_comment;
    const ReleaseSigner* key_id_of = nullptr;  // another signer's key id in the signature line
  };

  // The base64 text of the four-line signature file.
  std::string sign(std::string_view data, const Options& options) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    if (options.prehashed) {
      std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
      crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()),
                         data.size(), nullptr, 0);
      crypto_sign_detached(signature.data(), nullptr, digest.data(), digest.size(), secret_key_.data());
    } else {
      crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                           data.size(), secret_key_.data());
    }
    std::string line = options.prehashed ? "ED" : "Ed";
    const auto& id = options.key_id_of ? options.key_id_of->key_id_ : key_id_;
    line.append(reinterpret_cast<const char*>(id.data()), id.size());
    line.append(reinterpret_cast<const char*>(signature.data()), signature.size());

    std::string covered(reinterpret_cast<const char*>(signature.data()), signature.size());
    covered += options.trusted_comment;
    std::array<unsigned char, crypto_sign_BYTES> global{};
    crypto_sign_detached(global.data(), nullptr, reinterpret_cast<const unsigned char*>(covered.data()),
                         covered.size(), secret_key_.data());
    const std::string& shown =
        options.shown_trusted_comment.empty() ? options.trusted_comment : options.shown_trusted_comment;
    return base64_of(
        "untrusted comment: signature from minisign secret key\n" + base64_of(line) +
        "\ntrusted comment: " + shown + "\n" +
        base64_of(std::string_view(reinterpret_cast<const char*>(global.data()), global.size())) + "\n");
  }
  std::string sign(std::string_view data) const { return sign(data, Options{}); }

 private:
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key_{};
  std::array<unsigned char, 8> key_id_{};
};

}  // namespace velbrin::test_support
