#include "orchestrator_web/bearer.h"

#include <cstddef>

namespace velbrin::orchestrator_web {
namespace {

// An identity the optimiser cannot see through, so the loop cannot be cut short.
unsigned char opaque(unsigned char value) {
  asm volatile("" : "+r"(value));
  return value;
}

}  // namespace

bool authorization_matches(std::optional<std::string_view> header, std::string_view expected) {
  if (!header || header->size() != expected.size()) return false;
  unsigned char same = 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    same &= opaque(static_cast<unsigned char>((*header)[i] == expected[i]));
  }
  return opaque(same) == 1;
}

}  // namespace velbrin::orchestrator_web
