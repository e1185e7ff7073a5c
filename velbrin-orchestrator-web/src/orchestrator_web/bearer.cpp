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

}  // namespace

bool authorization_matches(std::optional<std::string_view> header, std::string_view expected) {
  if (!header || header->size() != expected.size()) return false;
  // The scheme is a token, matched in any case; the credentials after it are compared exactly.
  const std::size_t scheme_end = expected.find(' ');
  unsigned char same = 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool equal =
        i < scheme_end ? ascii_lower((*header)[i]) == ascii_lower(expected[i]) : (*header)[i] == expected[i];
    same &= opaque(static_cast<unsigned char>(equal));
  }
  return opaque(same) == 1;
}

}  // namespace velbrin::orchestrator_web
