#include "orchestrator_web/bearer.h"

#include <cstddef>

namespace velbrin::orchestrator_web {
namespace {

// An identity the optimiser cannot see through, so the loop cannot be cut short.
unsigned char opaque(unsigned char value) {
  asm volatile("" : "+r"(value));
  return value;
}

unsigned char ascii_lower(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Equal in length and in every byte, the first `folded` of them in any ASCII case; constant time
// for texts of the expected length.
bool same_text(std::string_view given, std::string_view expected, std::size_t folded) {
  if (given.size() != expected.size()) return false;
  unsigned char same = 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool equal =
        i < folded ? ascii_lower(given[i]) == ascii_lower(expected[i]) : given[i] == expected[i];
    same &= opaque(static_cast<unsigned char>(equal));
  }
  return opaque(same) == 1;
}

}  // namespace

bool authorization_matches(std::optional<std::string_view> header, std::string_view expected) {
  // The scheme is a token, matched in any case; the credentials after it are compared exactly.
  return header && same_text(*header, expected, expected.find(' '));
}

bool secret_matches(std::string_view given, std::string_view expected) {
  return same_text(given, expected, 0);
}

}  // namespace velbrin::orchestrator_web
