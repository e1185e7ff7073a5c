// Minisign signatures made with a key of the test's own: the good ones verify, and every kind of
// forgery or damage is refused.

#include "self_update/minisign.h"

#include <gtest/gtest.h>

#include "../support/release_signer.h"

namespace velbrin::self_update {
namespace {

using test_support::base64_of;
using test_support::ReleaseSigner;

// Signs a small script with ReleaseSigner keys made for each test and checks what
// parse_minisign_key and verify_minisign accept or refuse. A key file is parsed first, and the
// resulting key is then used to verify a signature against the bytes of the file. Success returns
// the trusted comment, while failure returns a message that the tests compare word for word.
constexpr std::string_view kFile = "#!/bin/sh\necho new release\n";

TEST(Minisign, VerifiesBothSignatureForms) {
  const ReleaseSigner signer;
  const auto key = parse_minisign_key(signer.public_key_file());
  ASSERT_TRUE(key) << key.error();
  // The same key has to verify signatures over the hashed file and over the file itself.
  for (const bool prehashed : {true, false}) {
    ReleaseSigner::Options options;
    options.prehashed = prehashed;
    options.trusted_comment = "timestamp:1\tfile:release";
    const auto comment = verify_minisign(*key, signer.sign(kFile, options), kFile);
    ASSERT_TRUE(comment) << comment.error();
    EXPECT_EQ(*comment, "timestamp:1\tfile:release");
  }
}

TEST(Minisign, RefusesForgedOrDamagedSignatures) {
  const ReleaseSigner signer;
  const ReleaseSigner stranger;
  const auto key = parse_minisign_key(signer.public_key_file());
  ASSERT_TRUE(key);
  // Puts our key id on a signature made by the stranger. It passes the id comparison and has to
  // fail at the signature itself, hence a different message from plain "other key".
  ReleaseSigner::Options our_id;
  our_id.key_id_of = &signer;
  ReleaseSigner::Options edited_comment;
  edited_comment.shown_trusted_comment = "timestamp:1\tfile:something-else";
  std::string damaged = std::string(kFile);
  // Changes the last byte and keeps the length, so the content alone differs.
  damaged.back() = '!';

  struct Case {
    std::string name, signature, data, error;
  };
  for (const Case& c : {
           Case{"other bytes", signer.sign(kFile), damaged, "the signature does not match the file"},
           {"other key", stranger.sign(kFile), std::string(kFile), "the signature was made with another key"},
           {"other key under our key id", stranger.sign(kFile, our_id), std::string(kFile),
            "the signature does not match the file"},
           {"edited trusted comment", signer.sign(kFile, edited_comment), std::string(kFile),
            "the trusted comment does not match its signature"},
           {"not base64", "%%%", std::string(kFile), "the signature is not base64 text"},
           {"two lines", base64_of("untrusted comment: x\nRWQ=\n"), std::string(kFile),
            "the signature is not a minisign signature file"},
           {"short line", base64_of("untrusted comment: x\nRWQ=\ntrusted comment: t\nAAAA\n"),
            std::string(kFile), "the signature line is malformed"},
       }) {
    const auto verified = verify_minisign(*key, c.signature, c.data);
    ASSERT_FALSE(verified) << c.name;
    EXPECT_EQ(verified.error(), c.error) << c.name;
  }
}

TEST(Minisign, ReadsOnlyEd25519KeyFiles) {
  const ReleaseSigner signer;
  const auto first = parse_minisign_key(signer.public_key_file());
  // Blank space around the key text must not change the parsed key.
  const auto again = parse_minisign_key("  " + signer.public_key_file() + "\n");
  ASSERT_TRUE(first && again);
  EXPECT_EQ(*first, *again);
  // After text that is not base64 come a file without its second line, a key that starts with Ed
  // but is too short, and one with the right 42 bytes whose first two are not Ed.
  for (const std::string& text :
       {std::string("not base64!"), base64_of("RWQAAAA=\n"),
        base64_of("untrusted comment: k\n" + base64_of("Ed1234567") + "\n"),
        base64_of("untrusted comment: k\n" + base64_of(std::string(42, 'x')) + "\n")})
    EXPECT_FALSE(parse_minisign_key(text)) << text;
}

}  // namespace
}  // namespace velbrin::self_update
