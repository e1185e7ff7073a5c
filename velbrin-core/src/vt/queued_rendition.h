#pragma once

// A rendition change (CSI ... m of digits and semicolons only) the parser queues among printed
// text instead of dispatching it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velbrin::vt {

// Parameters a control sequence keeps; later ones are dropped.
inline constexpr std::size_t kMaxParams = 16;

// Applies before the character at `at` of the run it comes with.
struct QueuedRendition {
  std::uint16_t at = 0;
  std::uint8_t count = 0;
  std::array<std::uint16_t, kMaxParams> params{};
  std::span<const std::uint16_t> parameters() const { return {params.data(), count}; }
};

}  // namespace velbrin::vt
