#pragma once

// Cell widths as the Unicode character data gives them, with the corrections that make them the
// C library's: the source the print path's width table is built from when building, and the
// width of code points past that table.

#include <cstdint>

namespace velbrin::vt {

// 0, 1 or 2 for any code point up to U+10FFFF.
int width_from_character_data(std::uint32_t ch);

}  // namespace velbrin::vt
