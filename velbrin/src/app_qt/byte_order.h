#pragma once

// Pixels read back from OpenGL in the framebuffer's own byte order (red first) turned into the
// words the window shows (blue first), a block at a time: the driver's own conversion on read goes
// a pixel at a time and cost more than the read itself.

#include <cstdint>
#include <span>

namespace velbrin::app_qt {

// Swaps the red and the blue byte of each word in place; green and alpha stay.
void red_blue_swap(std::span<std::uint32_t> pixels);

}  // namespace velbrin::app_qt
