/*
 * Checks the incremental SHA-256 against two fixed digests and, for data fed in random pieces,
 * against libsodium's one-shot hash.
 */
#include "helper_program/sha256_stream.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <random>

namespace velbrin::helper_program {
namespace {

std::string reference(const std::string& data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  std::string out;
  for (unsigned char b : digest) out += fmt::format("{:02x}", b);
  return out;
}

TEST(Sha256Stream, KnownDigests) {
  Sha256Stream empty;
  EXPECT_EQ(empty.finish_hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  Sha256Stream abc;
  abc.update(std::string_view("abc"));
  EXPECT_EQ(abc.finish_hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256Stream, AgreesWithTheLibraryForAnySplit) {
  std::mt19937 random(7);
  // The sizes sit around the 64-byte block: 55 bytes still leave room for the padding byte and the
  // 8-byte length, 56 need another block, and 119 is 55 plus 64.
  for (std::size_t size : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 128u, 1000u, 70000u}) {
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(random());
    Sha256Stream stream;
    std::size_t at = 0;
    while (at < data.size()) {
      // Pieces of 1 to 100 bytes end inside and beyond a block; the fixed seed repeats the same
      // splits.
      std::size_t take = std::min<std::size_t>(data.size() - at, random() % 100 + 1);
      stream.update(std::string_view(data).substr(at, take));
      at += take;
    }
    EXPECT_EQ(stream.finish_hex(), reference(data)) << size;
  }
}

}  // namespace
}  // namespace velbrin::helper_program
