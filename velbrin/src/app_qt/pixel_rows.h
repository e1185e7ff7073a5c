#pragma once

// A picture's pixels as the window shows them: 32-bit words, row after row from the top, with
// no gap between rows.

#include <cstdint>

namespace velbrin::app_qt {

struct PixelRows {
  std::uint32_t* pixels = nullptr;
  std::uint32_t width = 0, height = 0;
};

}  // namespace velbrin::app_qt
