#pragma once

// Numbers that tell one dialog, attempt or run from the next; 0 is never handed out, so it can
// mean "none awaited".

#include <cstdint>

namespace velbrin::runtime {

// Advances `counter` and returns its new value, wrapping past 0 to 1.
inline std::uint64_t next_generation(std::uint64_t& counter) {
  counter = counter + 1 == 0 ? 1 : counter + 1;
  return counter;
}

}  // namespace velbrin::runtime
