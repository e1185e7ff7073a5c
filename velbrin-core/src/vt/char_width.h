#pragma once

// Cell widths of printed characters, from the Unicode character data, so that the screen agrees
// with the C library's widths that programs lay out their text with: East Asian wide and
// full-width characters and emoji shown as emoji take two cells, combining marks and other
// zero-width characters none, everything else one.

#include <cstdint>

namespace velbrin::vt {

namespace detail {
int unicode_char_width(std::uint32_t ch);
}  // namespace detail

// 0, 1 or 2. Every character below U+0300 takes one cell.
inline int char_width(std::uint32_t ch) { return ch < 0x0300 ? 1 : detail::unicode_char_width(ch); }

// Characters that are not stored and do not move the cursor.
inline bool is_zero_width(std::uint32_t ch) { return char_width(ch) == 0; }

}  // namespace velbrin::vt
