#pragma once

#include <cstddef>
#include <cstdint>

namespace velbrin::vt {

// Which CSI parameters came after a colon: bit i set means params[i] is a sub-parameter of the
// parameter before it (38:2::10:20:30 is one parameter with five parts).
using SubParamMask = std::uint16_t;

inline bool is_sub_param(SubParamMask mask, std::size_t index) {
  return index < 16 && ((mask >> index) & 1u) != 0;
}

}  // namespace velbrin::vt
