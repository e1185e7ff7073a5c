#pragma once

// A change the parser queues among printed text instead of dispatching it: a rendition change
// (CSI ... m of digits and semicolons only) or a line break (CR or LF).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velbrin::vt {

// Parameters a control sequence keeps; later ones are dropped.
inline constexpr std::size_t kMaxParams = 16;

// Applies before the character at `at` of the run it comes with.
struct QueuedChange {
  std::uint16_t at = 0;
  // The control byte to carry out (CR or LF), 0 for a rendition change of `params`.
  std::uint8_t control = 0;
  std::uint8_t count = 0;
  std::array<std::uint16_t, kMaxParams> params{};
  std::span<const std::uint16_t> parameters() const { return {params.data(), count}; }
};

}  // namespace velbrin::vt
