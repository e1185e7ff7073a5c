#pragma once

// A running SHA-256 (FIPS 180-4) over bytes fed piece by piece. The helper carries its own so
// that it links statically for every host platform without a crypto library.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velbrin::helper_program {

class Sha256Stream {
 public:
  void update(std::span<const char> bytes);
  // 64 lower-case hexadecimal digits; the stream is spent afterwards.
  std::string finish_hex();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<unsigned char, 64> block_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;  // bytes fed so far
};

}  // namespace velbrin::helper_program
