#pragma once

// Pixels read back from OpenGL in the framebuffer's own byte order (red first) turned into the
// words the window shows (blue first), a block at a time: the driver's own conversion on read goes
// a pixel at a time and cost more than the read itself.

#include <cstdint>
#include <span>

namespace velbrin::app_qt {

// A word with its red and blue bytes swapped; green and alpha stay.
constexpr std::uint32_t red_blue_swapped(std::uint32_t pixel) {
  return (pixel & 0xff00ff00u) | ((pixel & 0x00ff0000u) >> 16) | ((pixel & 0x000000ffu) << 16);
}

// Swaps the red and the blue byte of each word in place.
void red_blue_swap(std::span<std::uint32_t> pixels);

}  // namespace velbrin::app_qt
