/*
 * Reads minisign keys and checks signatures with libsodium. Both inputs are decoded twice: the
 * outer base64 gives the text of a small file, and single lines of that text are base64 again. The
 * key from parse_minisign_key is passed to verify_minisign, which compares the key id, then checks
 * the signature over the data, then the one over the trusted comment. The comment is returned only
 * once all of these have passed, and failures come back as text.
 */
#include "self_update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

namespace velbrin::self_update {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// Two algorithm bytes, eight of key id and 32 of public key make 42; a signature has 64 bytes in
// the last place and makes 74. The offsets 2 and 10 used below follow from this layout.
constexpr std::size_t kKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;
// Key and signature files are a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxFileBytes = 8192;

// Strips spaces and line ends from both ends only; one in the middle makes the decoding fail.
// Empty text is not refused here, so callers check the size or the lines of what they get.
std::optional<std::string> decode_base64(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  if (text.size() > kMaxFileBytes * 2) return std::nullopt;
  // Four characters carry three bytes, and the extra 3 covers what the division drops: the 56
  // characters of a key line get 14 * 3 + 3 = 45 bytes of room for 42.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium reports success even when it stops at a foreign character, so the
  // end must also be compared with the end of the text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(length);
  return out;
}

// The lines are views into the given text, which has to outlive them. A final line end adds no
// empty line: "a\r\nb\n" gives "a" and "b", while empty lines in between are kept.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void ensure_sodium() {
  // sodium_init is safe to call from several threads and more than once.
  if (sodium_init() < 0) std::abort();
}

}  // namespace

expected<MinisignKey, std::string> parse_minisign_key(std::string_view encoded_file) {
  ensure_sodium();
  const std::optional<std::string> file = decode_base64(encoded_file);
  if (!file) return fail(std::string("the public key is not base64 text"));
  const std::vector<std::string_view> lines = lines_of(*file);
  if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix))
    return fail(std::string("the public key is not a minisign key file"));
  const std::optional<std::string> raw = decode_base64(lines[1]);
  // The size is checked before anything is copied, so both copies below stay inside the 42 bytes.
  if (!raw || raw->size() != kKeyBytes || raw->compare(0, 2, "Ed") != 0)
    return fail(std::string("the public key is not an Ed25519 minisign key"));
  MinisignKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, key.key_id.size());
  std::memcpy(key.public_key.data(), raw->data() + 10, key.public_key.size());
  return key;
}

expected<std::string, std::string> verify_minisign(const MinisignKey& key, std::string_view encoded_signature,
                                                   std::string_view data) {
  ensure_sodium();
  const std::optional<std::string> file = decode_base64(encoded_signature);
  if (!file) return fail(std::string("the signature is not base64 text"));
  const std::vector<std::string_view> lines = lines_of(*file);
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature. The count is tested first because the later tests index into the list.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix))
    return fail(std::string("the signature is not a minisign signature file"));
  const std::optional<std::string> raw = decode_base64(lines[1]);
  if (!raw || raw->size() != kSignatureBytes) return fail(std::string("the signature line is malformed"));
  const std::string_view algorithm = std::string_view(*raw).substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed") return fail(std::string("the signature algorithm is unknown"));
  // Comparing ids first lets a signature from another key get its own message instead of a plain
  // mismatch.
  if (std::memcmp(raw->data() + 2, key.key_id.data(), key.key_id.size()) != 0)
    return fail(std::string("the signature was made with another key"));
  const auto* signature = reinterpret_cast<const unsigned char*>(raw->data() + 10);

  bool good = false;
  if (algorithm == "ED") {
    // The digest must be the full 64 bytes, sodium's maximum, since the signature was made over
    // exactly that; the null key means an unkeyed hash.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    good = crypto_sign_verify_detached(signature, digest.data(), digest.size(), key.public_key.data()) == 0;
  } else {
    good = crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(data.data()),
                                       data.size(), key.public_key.data()) == 0;
  }
  if (!good) return fail(std::string("the signature does not match the file"));

  const std::string_view trusted = lines[2].substr(kTrustedPrefix.size());
  const std::optional<std::string> global = decode_base64(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES)
    return fail(std::string("the trusted comment signature is malformed"));
  // The global signature covers the 64 raw signature bytes followed directly by the comment
  // without its prefix. A comment taken from a different signature therefore fails here, even if
  // both were made with the same key.
  std::string covered(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  covered.append(trusted);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                                  key.public_key.data()) != 0)
    return fail(std::string("the trusted comment does not match its signature"));
  return std::string(trusted);
}

}  // namespace velbrin::self_update
