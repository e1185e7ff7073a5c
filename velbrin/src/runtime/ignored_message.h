#pragma once

// The message that asks for nothing: what a default or moved-from message holds. The frame
// family lists it; its number is the catalogue's first.

#include <cstdint>

namespace velbrin::runtime {

struct Ignored {
  static constexpr std::uint16_t kNumber = 0;
  friend bool operator==(const Ignored&, const Ignored&) = default;
};

}  // namespace velbrin::runtime
